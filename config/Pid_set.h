#ifndef PID_SET_H
#define PID_SET_H

// One set of PID coefficients, as stored per level in the limits file.
struct Pid_set
{
    float kp = 0.0f;
    float ki = 0.0f;
    float kd = 0.0f;
    float kc = 0.0f;
    float ky = 0.0f;
};

#endif // PID_SET_H
