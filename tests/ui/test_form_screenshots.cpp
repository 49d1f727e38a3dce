/*
 * Qt Test program that builds the generated main-window form once, shows it under Plastique (or
 * Fusion if Plastique is unavailable), and checks the form as it is actually drawn. initTestCase
 * creates the window and ui object, and every test shares them. Tests that switch pages put the
 * stacked widget back to page 0 afterwards, so later tests start from the default page.
 * Data-driven tests pair a _data function with a body that fetches each row: page screenshots
 * saved as PNG files, fixed geometries, sampled colours of a gradient panel, and radio indicators
 * compared with the centre pixel of resource images.
 */
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include "ui_FRM_MW_Morlant.h"

#ifndef VQXK_SCREENSHOT_DIR
// Default output folder, relative to the working directory; a build definition overrides it.
#define VQXK_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// Compares red, green and blue separately and ignores alpha; with tolerance 3, (250, 247, 243)
// matches (247, 247, 243) but (251, 247, 243) does not.
bool near(QRgb actual, const QColor &expected, int tolerance = 3)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance
           && qAbs(qGreen(actual) - expected.green()) <= tolerance
           && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Formats a pixel for QVERIFY2 failure messages.
QString describe(QRgb colour)
{
    return QString("rgb(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

// Shows the form the way the tool shows it and saves a picture of each page
// into the build tree, then checks what a user would see of its frame.
class TestFormScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void page_screenshots_data();
    void page_screenshots();
    void fixed_parts_keep_their_size();
    void parameter_columns_share_the_width();
    void pid_panel_shows_the_gradient();
    void radio_indicators_data();
    void radio_indicators();

private:
    QMainWindow *m_window = nullptr;
    Ui::FRM_MW_Morlant m_ui;
};

void TestFormScreenshots::initTestCase()
{
    QStyle *style = QStyleFactory::create("Plastique");
    if (!style)
        style = QStyleFactory::create("Fusion");
    // Fails the whole run if the factory knows neither style name.
    QVERIFY(style);
    QApplication::setStyle(style);

    m_window = new QMainWindow;
    m_ui.setupUi(m_window);
    m_window->show();
    // Waiting for exposure ensures that later geometry reads and grabs see a laid-out, painted
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // mkpath also succeeds when the folder already exists.
    QVERIFY(QDir().mkpath(VQXK_SCREENSHOT_DIR));
}

void TestFormScreenshots::cleanupTestCase()
{
    delete m_window;
}

void TestFormScreenshots::page_screenshots_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("settings") << 0;
    QTest::newRow("parameters") << 1;
}

void TestFormScreenshots::page_screenshots()
{
    QFETCH(int, index);
    m_ui.qsw_menu_pages->setCurrentIndex(index);
    // Lets the stacked widget lay out and repaint the new page before the grab.
    QApplication::processEvents();

    const QPixmap shot = m_window->grab();
    QCOMPARE(shot.size(), QSize(1024, 768));
    const QString path = QDir(VQXK_SCREENSHOT_DIR).filePath(QTest::currentDataTag()
                                                            + QString(".png"));
    QVERIFY(shot.save(path, "PNG"));
    // Reads the file back to confirm that the saved PNG kept the full window size.
    QCOMPARE(QImage(path).size(), QSize(1024, 768));
    // Restores page 0 so the next row and the later tests do not inherit this page.
    m_ui.qsw_menu_pages->setCurrentIndex(0);
}

void TestFormScreenshots::fixed_parts_keep_their_size()
{
    QCOMPARE(m_window->size(), QSize(1024, 768));
    QCOMPARE(m_ui.qsw_menu_choice->width(), 200);
    QCOMPARE(m_ui.label_31->size(), QSize(80, 120));
    QCOMPARE(m_ui.label_21->width(), 100);
    QCOMPARE(m_ui.widget_4->height(), 80);
    QVERIFY(m_ui.qfr_header->height() >= 50 && m_ui.qfr_header->height() <= 60);
    // Header across the top, footer across the bottom, menu left of the pages.
    QCOMPARE(m_ui.qfr_header->y(), 0);
    QCOMPARE(m_ui.qfr_header->width(), 1024);
    // geometry().bottom() is y + height - 1, so the equality holds only when the footer touches
    // the central widget's lower edge.
    QCOMPARE(m_ui.widget_4->geometry().bottom(), m_ui.centralwidget->height() - 1);
    QCOMPARE(m_ui.qsw_menu_choice->x(), 0);
    QCOMPARE(m_ui.qsw_menu_pages->x(), 200);
}

void TestFormScreenshots::parameter_columns_share_the_width()
{
    m_ui.qsw_menu_pages->setCurrentIndex(1);
    QApplication::processEvents();
    // Allows one pixel of difference, because an odd total width cannot be split evenly between
    // the two columns.
    QVERIFY(qAbs(m_ui.widget_7->width() - m_ui.widget_6->width()) <= 1);
    QVERIFY(m_ui.widget_7->x() < m_ui.widget_6->x());
    m_ui.qsw_menu_pages->setCurrentIndex(0);
}

void TestFormScreenshots::pid_panel_shows_the_gradient()
{
    QApplication::processEvents();
    const QImage panel = m_ui.widget_9->grab().toImage();
    const int x = panel.width() - 3; // inside the right margin, clear of any child
    // Rows 1 and height - 2 sample just inside the top and bottom edges, where the gradient's end
    // colours appear.
    const QRgb top = panel.pixel(x, 1);
    const QRgb bottom = panel.pixel(x, panel.height() - 2);
    QVERIFY2(near(top, QColor(247, 247, 243)), qPrintable(describe(top)));
    QVERIFY2(near(bottom, QColor(230, 230, 226)), qPrintable(describe(bottom)));

    // A group frame without the property keeps the flat background.
    const QImage frame = m_ui.frame_10->grab().toImage();
    // Samples 6 pixels in from the left edge and 6 pixels up from the bottom edge.
    const QRgb plain = frame.pixel(6, frame.height() - 6);
    QVERIFY2(near(plain, QColor(240, 240, 237)), qPrintable(describe(plain)));
}

void TestFormScreenshots::radio_indicators_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("image");
    // One button per row, from groups the other rows leave alone: a checked
    // radio button cannot be unchecked again.
    QTest::newRow("enabled, unchecked") << "qrb_pow_off_zero" << false << true
                                        << ":/imgs/radiobutton_unchecked.png";
    QTest::newRow("disabled, unchecked") << "qrb_pow_off_sx" << false << false
                                         << ":/imgs/radiobutton_disabled.png";
    QTest::newRow("enabled, checked") << "qrb_errore_termico_temporaneo" << true << true
                                      << ":/imgs/radiobutton_checked.png";
    QTest::newRow("disabled, checked") << "qrb_feedback_errori" << true << false
                                       << ":/imgs/radiobutton_checked.png";
}

void TestFormScreenshots::radio_indicators()
{
    QFETCH(QString, button);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QString, image);
    // Looks the button up by object name; a row with an unknown name fails at the QVERIFY.
    auto radio = m_window->findChild<QRadioButton *>(button);
    QVERIFY(radio);
    radio->setChecked(checked);
    radio->setEnabled(enabled);
    QApplication::processEvents();

    QStyleOptionButton option;
    option.initFrom(radio);
    const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator,
                                                           &option, radio);
    // Pins the indicator to 20x20 so its centre pixel falls on the middle of the 20x20-style
    // image.
    QCOMPARE(indicator.size(), QSize(20, 20));
    // For an indicator at (0, 0) of size 20x20, QRect::center() returns (9, 9).
    const QRgb shown = radio->grab().toImage().pixel(indicator.center());
    // Re-enables the button after the grab; the checked state stays, which is why each row uses a
    // different group.
    radio->setEnabled(true);

    // The three pictures differ in the middle: face, greyed face, dot.
    const QImage picture(image);
    QVERIFY(!picture.isNull());
    const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
    // A wider tolerance of 8 allows for scaling and blending when the style paints the image.
    QVERIFY2(near(shown, QColor(middle), 8),
             qPrintable(describe(shown) + " instead of " + describe(middle)));
}

QTEST_MAIN(TestFormScreenshots)
#include "test_form_screenshots.moc"
