#!/bin/sh
# Regenerates every image compiled into the configurator (see ui/imgs.qrc).
# Needs ImageMagick 6 ("convert", "identify"), awk and the DejaVu fonts.
# No time stamps or metadata are written, so with the same ImageMagick and
# fonts a rerun gives byte-for-byte the committed files.
#
#   imgs/make_images.sh          regenerate all images
#   imgs/make_images.sh --check  only print size, depth and alpha of each file
set -eu

cd "$(dirname "$0")"

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

ICON="rgb(52,96,114)"         # icon ink, a darker shade of the accent
ACCENT="rgb(68,135,160)"
ACCENT_LIGHT="rgb(136,188,208)"

# 8-bit output without metadata, so reruns give identical bytes.
png_opts() {
    echo "-strip -define png:exclude-chunks=date,time -define png:compression-level=9"
}

# rgba <file> <width> <height> <scale> <mvg>: draws <mvg> on a transparent
# canvas <scale> times the final size, then shrinks it, which smooths edges.
# Joins are always round: ImageMagick 6 draws stray spikes at mitre joins.
rgba() {
    out=$1; w=$2; h=$3; s=$4; mvg=$5
    convert -size "$((w * s))x$((h * s))" xc:none \
        -draw "stroke-linejoin round $mvg" \
        -filter Triangle -resize "${w}x${h}!" \
        $(png_opts) "PNG32:$out"
}

# arc_points <cx> <cy> <r> <from> <to>: points of a circular arc, angles in
# degrees, clockwise on screen, for an MVG polyline.
arc_points() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" 'BEGIN {
        pi = atan2(0, -1)
        for (a = a0; a <= a1 + 0.001; a += 4) {
            t = a * pi / 180
            printf "%.2f,%.2f ", cx + r * cos(t), cy + r * sin(t)
        }
    }'
}

# arrow_head <cx> <cy> <r> <angle> <size>: a triangle at the end of a
# clockwise arc, pointing along it.
arrow_head() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a="$4" -v s="$5" 'BEGIN {
        pi = atan2(0, -1)
        t = a * pi / 180
        px = cx + r * cos(t); py = cy + r * sin(t)
        dx = -sin(t); dy = cos(t)      # direction of travel
        nx = cos(t); ny = sin(t)       # outward normal
        printf "%.2f,%.2f %.2f,%.2f %.2f,%.2f", \
            px + dx * s, py + dy * s, \
            px + nx * s * 0.9, py + ny * s * 0.9, \
            px - nx * s * 0.9, py - ny * s * 0.9
    }'
}

# Each file with its pixel size and channels, as the form expects them.
EXPECTED="
VQPK4-76-1K-00.png 200x300 srgba
morlant_logo.png 240x184 srgba
settings.png 20x20 srgba
parameters.png 24x24 srgba
save_config.png 20x20 srgba
load_config.png 20x20 srgba
help.png 20x20 srgba
update.png 20x20 srgba
info.png 24x24 srgba
radiobutton_unchecked.png 22x22 srgba
radiobutton_disabled.png 22x22 srgba
radiobutton_checked.png 22x22 srgba
PID_Slow.PNG 200x144 srgb
PID_Medium.PNG 202x144 srgb
PID_Fast.PNG 201x143 srgb"

# Prints every image's size, depth, channels and bytes; fails on any file
# that is missing or not 8-bit at the expected size and channels.
check() {
    echo "$EXPECTED" | while read -r f size channels; do
        [ -n "$f" ] || continue
        got=$(identify -format "%wx%h %z %[channels] %B" "$f" 2>/dev/null || echo "missing")
        echo "$f $got"
        if [ "$got" = "missing" ]; then
            echo "  expected $size 8 $channels" >&2; exit 1
        fi
        set -- $got
        if [ "$1 $2 $3" != "$size 8 $channels" ]; then
            echo "  expected $size 8 $channels" >&2; exit 1
        fi
    done
}

if [ "${1:-}" = "--check" ]; then
    check
    exit
fi

# ---------------------------------------------------------------- icons ----

# Gear: a ring with eight teeth, drawn at 8x.
gear_teeth=""
for a in 0 45 90 135 180 225 270 315; do
    gear_teeth="$gear_teeth push graphic-context translate 80,80 rotate $a
        roundrectangle -13,-74 13,-44 4,4 pop graphic-context"
done
rgba settings.png 20 20 8 "
    fill $ICON stroke none $gear_teeth
    fill none stroke $ICON stroke-width 26 circle 80,80 80,130"

# Sliders: three tracks with knobs at different settings, drawn at 8x.
rgba parameters.png 24 24 8 "
    stroke $ICON stroke-width 12 stroke-linecap round fill none
    line 22,44 170,44
    line 22,96 170,96
    line 22,148 170,148
    stroke none fill $ICON
    roundrectangle 108,22 136,66 8,8
    roundrectangle 44,74 72,118 8,8
    roundrectangle 124,126 152,170 8,8"

# Save: a floppy disk with a down arrow on its label, drawn at 8x.
rgba save_config.png 20 20 8 "
    fill none stroke $ICON stroke-width 14 stroke-linejoin round
    path 'M 20,20 L 122,20 L 140,38 L 140,140 L 20,140 Z'
    fill $ICON stroke none
    rectangle 46,20 104,56
    fill none stroke $ICON stroke-width 12 stroke-linecap round
    line 80,74 80,108
    stroke none fill $ICON
    polygon 58,98 102,98 80,124"

# Load: a folder with an arrow rising out of it, drawn at 8x.
rgba load_config.png 20 20 8 "
    fill none stroke $ICON stroke-width 14 stroke-linejoin round
    path 'M 14,30 L 58,30 L 72,46 L 146,46 L 146,142 L 14,142 Z'
    line 14,66 146,66
    stroke none fill $ICON
    polygon 80,58 114,96 46,96
    fill none stroke $ICON stroke-width 16
    line 80,90 80,124"

# Help: a question mark in a filled circle, drawn at 8x.
rgba help.png 20 20 8 "
    fill $ICON stroke none circle 80,80 80,6
    fill white font '$FONT_BOLD' font-size 124 gravity center
    text 0,4 '?'"

# Update: two arrows chasing each other round a circle, drawn at 8x.
rgba update.png 20 20 8 "
    fill none stroke $ICON stroke-width 16
    polyline $(arc_points 80 80 54 196 318)
    polyline $(arc_points 80 80 54 16 138)
    stroke none fill $ICON
    polygon $(arrow_head 80 80 54 318 30)
    polygon $(arrow_head 80 80 54 138 30)"

# Info: an 'i' in a filled accent circle, drawn at 8x.
rgba info.png 24 24 8 "
    fill $ACCENT stroke none circle 96,96 96,8
    fill white
    circle 96,52 96,38
    roundrectangle 83,78 109,156 6,6"

# ------------------------------------------------------ radio indicators ----

# A grey ring on a near-white face; greyed when disabled; the checked one
# takes the accent ring and a dot.
rgba radiobutton_unchecked.png 22 22 8 "
    fill rgb(252,252,250) stroke rgb(128,128,128) stroke-width 12
    circle 88,88 88,14"

rgba radiobutton_disabled.png 22 22 8 "
    fill rgb(222,222,219) stroke rgb(180,180,178) stroke-width 12
    circle 88,88 88,14"

rgba radiobutton_checked.png 22 22 8 "
    fill rgb(252,252,250) stroke $ACCENT stroke-width 12
    circle 88,88 88,14
    fill $ACCENT stroke $ACCENT_LIGHT stroke-width 6
    circle 88,88 88,50"

# ------------------------------------------------------ preset pictures ----

# step_response <zeta> <omega> <left> <x_per_t> <bottom> <y_per_level>: the
# points of a second-order step response y'' + 2 zeta omega y' + omega^2 y =
# omega^2 u, u stepping from 0 to 1 at t = 1, over t = 0 .. 10, mapped to
# pixels by x = left + t * x_per_t and y = bottom - y * y_per_level.
step_response() {
    awk -v z="$1" -v w="$2" -v left="$3" -v xs="$4" -v y0="$5" -v ys="$6" 'BEGIN {
        dt = 0.0005; y = 0; v = 0; next_out = 0
        for (i = 0; i <= 20000; i++) {
            t = i * dt
            if (t >= next_out - 1e-9) {
                printf "%.2f,%.2f ", left + t * xs, y0 - y * ys
                next_out += 0.04
            }
            u = (t >= 1) ? 1 : 0
            a = w * w * (u - y) - 2 * z * w * v
            v += a * dt
            y += v * dt
        }
    }'
}

# pid_chart <file> <width> <height> <caption> <zeta> <omega>: a step-response
# chart drawn at 4x on white and shrunk, 8-bit RGB without alpha.
pid_chart() {
    out=$1; w=$2; h=$3; caption=$4; zeta=$5; omega=$6
    s=4
    left=$((22 * s)); right=$(((w - 8) * s))
    top=$((10 * s)); bottom=$(((h - 15) * s))
    xs=$(((right - left) / 10))                      # pixels per time unit
    ys=$(((bottom - top) * 10 / 16))                 # level 1.6 reaches the top
    y1=$((bottom - ys))                              # set-point level
    xstep=$((left + xs))
    grid=""
    for t in 2 4 6 8 10; do
        x=$((left + t * xs))
        grid="$grid line $x,$top $x,$bottom"
    done
    grid="$grid line $left,$((bottom - ys / 2)) $right,$((bottom - ys / 2))"
    grid="$grid line $left,$((bottom - ys * 3 / 2)) $right,$((bottom - ys * 3 / 2))"
    convert -size "$((w * s))x$((h * s))" xc:white -draw "
        stroke-linejoin round
        fill none stroke rgb(226,229,231) stroke-width 4 $grid
        stroke rgb(200,70,50) stroke-width 6 stroke-dasharray 18,12
        path 'M $left,$((bottom - 3)) L $xstep,$((bottom - 3)) L $xstep,$y1 L $right,$y1'
        stroke-dasharray none
        stroke $ACCENT stroke-width 11 stroke-linecap round
        polyline $(step_response "$zeta" "$omega" "$left" "$xs" "$bottom" "$ys")
        stroke rgb(70,70,70) stroke-width 5 stroke-linecap butt
        line $left,$((bottom + 2)) $((right + 14)),$((bottom + 2))
        line $left,$((bottom + 2)) $left,$((top - 14))
        stroke none fill rgb(70,70,70)
        polygon $((right + 30)),$((bottom + 2)) $((right + 6)),$((bottom - 10)) $((right + 6)),$((bottom + 14))
        polygon $left,$((top - 30)) $((left - 12)),$((top - 6)) $((left + 12)),$((top - 6))
        font '$FONT' font-size 40
        text $((right - 4)),$((bottom + 46)) 't'
        text $((left - 64)),$((y1 + 14)) 'SP'
        text $((left - 36)),$((bottom + 14)) '0'
        fill rgb(40,40,40) font '$FONT_BOLD' font-size 58 gravity northeast
        text 28,20 '$caption'" \
        -filter Triangle -resize "${w}x${h}!" \
        $(png_opts) "PNG24:$out"
}

# Slow: overdamped, a long creep towards the set point.
pid_chart PID_Slow.PNG 200 144 Slow 1.3 1.2
# Medium: quick rise with a small overshoot.
pid_chart PID_Medium.PNG 202 144 Medium 0.65 2.2
# Fast: quickest rise, clear overshoot and a few rings.
pid_chart PID_Fast.PNG 201 143 Fast 0.28 3.6

# ----------------------------------------------------------------- logo ----

# A valve symbol (two triangles meeting at the seat, with stem and
# actuator) in an accent disc, over the maker's name. Drawn at 4x.
rgba morlant_logo.png 240 184 4 "
    fill $ACCENT stroke $ICON stroke-width 10
    circle 480,212 480,22
    fill none stroke $ACCENT_LIGHT stroke-width 6
    circle 480,212 480,40
    fill white stroke none
    polygon 360,168 480,236 360,304
    polygon 600,168 480,236 600,304
    rectangle 470,110 490,236
    roundrectangle 420,84 540,124 10,10
    rectangle 330,150 346,322
    rectangle 614,150 630,322
    fill $ICON font '$FONT_BOLD' font-size 172 gravity north
    text 0,440 'Morlant'"

# -------------------------------------------------------- product picture ----

# A three-port regulating valve with its electronic controller head, in a
# flat technical style. Drawn at 4x on 200 x 300.
OUTLINE="rgb(60,66,72)"
METAL="rgb(146,156,164)"
METAL_DARK="rgb(112,121,129)"
HEAD="rgb(232,234,236)"
rgba VQPK4-76-1K-00.png 200 300 4 "
    stroke $OUTLINE stroke-width 6

    fill $METAL
    rectangle 60,800 236,928
    rectangle 564,800 740,928
    rectangle 336,1000 464,1120
    stroke none fill rgba(255,255,255,0.35)
    rectangle 70,812 226,832
    rectangle 574,812 730,832
    rectangle 346,1010 368,1110
    stroke $OUTLINE stroke-width 6 fill $METAL_DARK
    roundrectangle 30,756 80,972 10,10
    roundrectangle 720,756 770,972 10,10
    roundrectangle 292,1100 508,1150 10,10
    fill $METAL
    rectangle 360,560 440,652
    stroke none fill rgba(255,255,255,0.35)
    rectangle 370,570 386,644
    stroke $OUTLINE stroke-width 6 fill $METAL_DARK
    roundrectangle 300,540 500,580 10,10
    fill $METAL
    roundrectangle 216,700 584,1030 90,90
    fill $METAL_DARK
    roundrectangle 300,650 500,712 12,12

    stroke none fill rgba(255,255,255,0.35)
    roundrectangle 246,724 300,1000 26,26
    fill rgba(0,0,0,0.12)
    roundrectangle 500,724 560,1000 26,26

    stroke $OUTLINE stroke-width 6 fill $OUTLINE
    circle 256,740 256,752
    circle 544,740 544,752
    circle 256,990 256,1002
    circle 544,990 544,1002

    fill $HEAD
    roundrectangle 140,90 660,552 40,40
    stroke none fill rgba(0,0,0,0.07)
    roundrectangle 560,96 654,546 34,34
    fill $ACCENT
    roundrectangle 143,93 657,170 37,37
    rectangle 143,130 657,170
    stroke $OUTLINE stroke-width 6 fill none
    roundrectangle 140,90 660,552 40,40
    line 140,170 660,170

    fill rgb(38,48,54)
    roundrectangle 220,220 500,330 14,14
    stroke none fill rgb(140,220,200) font '$FONT_BOLD' font-size 64
    text 250,300 '4.00'
    fill rgb(140,220,200) font '$FONT' font-size 34
    text 420,300 'bar'
    fill rgb(80,190,90) stroke $OUTLINE stroke-width 4
    circle 560,250 560,266
    fill rgb(230,160,40)
    circle 560,310 560,326
    fill rgb(210,212,214)
    roundrectangle 220,380 300,440 12,12
    roundrectangle 320,380 400,440 12,12
    roundrectangle 420,380 500,440 12,12
    fill white stroke none font '$FONT_BOLD' font-size 56
    text 228,152 'Morlant'

    stroke $OUTLINE stroke-width 6 fill rgb(70,76,82)
    roundrectangle 660,420 720,500 8,8
    fill rgb(40,44,48)
    rectangle 720,440 790,480
"

check
