/*
 * Shows a floating tool window that pages through mark-up text from a page file, with tabs, Prev
 * and Next buttons, a picture, a paragraph line and a "do not show" check box, and runs anchor
 * actions against controls found by name on the base form. The constructor builds every widget
 * once; SetINIFilename reads the remembered place and check state, and SetHelperFilename loads the
 * pages and refills the widgets from them. FDlgLeft and FDlgTop are shared by the setters, the
 * window's own moves and ShowHelper, and are written back when the component is destroyed. A click
 * on an anchor splits its value into actions, and each goes through DoAction, which checks the
 * named control's class before applying its verb.
 */
#include "helper/gui/orvel_helper.h"

#include "helper/gui/format_label.h"
#include "model/tessarine_ini.h"
#include "platform/application_title.h"
#include "platform/ini_file.h"
#include "platform/opener.h"
#include "platform/str_to_int.h"
#include "widgets/dialog_runner.h"
#include "widgets/window_place.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

namespace {

// The settings section for all four keys; the two defaults are also the fallback for a coordinate
// out of range and for a window that no screen shows.
const QString HelperSection = QStringLiteral("OrvelHelper");
constexpr int DefaultTop = 75;
constexpr int DefaultLeft = 200;

// ColorToRGB resolves the colour to plain RGB before it is split, so the QColor stays fully
// opaque.
QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// autoFillBackground is what makes Qt paint the palette's Window colour; without it a child shows
// whatever its parent painted.
void Paint(QWidget *widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The window: Escape closes it, and its closing asks the component what to do.
class THelperWindow : public QWidget
{
public:
    // Built without a parent, as a stay-on-top tool window; SetBaseForm reparents it later. Both
    // callbacks come from the owning component.
    THelperWindow(std::function<void(TCloseAction &)> onClose, std::function<void(QPoint)> onMoved)
        : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), FOnClose(std::move(onClose)),
          FOnMoved(std::move(onMoved))
    {
    }

protected:
    // Escape goes through close(), so closeEvent still lets the component keep the window open.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // Where the user puts the window is where it opens next time.
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        // Only moves the window system reports are stored; moves made through move() here set the
        // fields themselves.
        if (event->spontaneous())
            FOnMoved(pos());
    }
    void closeEvent(QCloseEvent *event) override
    {
        // The window belongs to the component and lives as long as it does: every action but
        // "stay open" hides it.
        TCloseAction action = TCloseAction::caHide;
        // OnClose may change the action; with no handler it stays caHide.
        FOnClose(action);
        if (action == TCloseAction::caNone)
            event->ignore();
        else
            event->accept();
    }

private:
    std::function<void(TCloseAction &)> FOnClose;
    std::function<void(QPoint)> FOnMoved;
};

} // namespace

// The tabs paint their own: the selected one in the window's colour, the others in the page file's
// inactive colour, each caption centred.
class THelperTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;
    // Read at every paint, so a colour change shows on the next update with no setup.
    std::function<TColor()> ActiveColor;
    std::function<TColor()> InactiveColor;

protected:
    // No style drawing: each tab is filled, outlined and captioned by hand.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetrics fm(font());
        for (int i = 0; i < count(); ++i) {
            const QRect r = tabRect(i);
            painter.fillRect(r, ToQColor(i == currentIndex() ? ActiveColor() : InactiveColor()));
            painter.setPen(palette().color(QPalette::Mid));
            // The selected tab's outline reaches one pixel lower than the others'.
            painter.drawRect(r.adjusted(0, 0, -1, i == currentIndex() ? 0 : -1));
            const QString caption = tabText(i);
            // Centring: a tab 60 wide with a caption 40 wide puts x at left + 10 + 1.
            const int x = r.left() + (r.width() - fm.horizontalAdvance(caption)) / 2 + 1;
            const int y = r.top() + (r.height() - fm.height()) / 2 + 1;
            painter.setPen(palette().color(QPalette::WindowText));
            // drawText takes the baseline, hence the ascent added to the top of the text box.
            painter.drawText(x, y + fm.ascent(), caption);
        }
    }
};

// The window is built before SetBaseForm, which reparents it and so needs FWindow set.
TOrvelHelper::TOrvelHelper(QObject *owner) : QObject(owner)
{
    setObjectName("OrvelHelper1");
    OpenFile = OpenUrlOrFile;
    BuildWindow();
    if (auto *form = qobject_cast<QWidget *>(owner))
        SetBaseForm(form);
}

TOrvelHelper::~TOrvelHelper()
{
    // Settings are written only once a settings file was named.
    if (!FINIFilename.isEmpty())
        WriteSettings();
    // The window may have no parent, so it is deleted here; if its parent already destroyed it,
    // data() is null and the delete does nothing.
    delete FWindow.data();
}

// The tabs "one" and "two" stand until a page file replaces them.
void TOrvelHelper::BuildWindow()
{
    auto *window = new THelperWindow(
        [this](TCloseAction &action) {
            if (OnClose)
                OnClose(this, action);
        },
        [this](QPoint place) {
            // Remembered for the next settings write and the next ShowHelper.
            FDlgLeft = place.x();
            FDlgTop = place.y();
        });
    window->setObjectName("OrvelHelperWindow");
    window->setGeometry(DefaultLeft, DefaultTop, 490, 260);
    FWindow = window;

    FPageTabs = new QWidget(window);
    FPageTabs->setObjectName("PageTabs");
    FPageTabs->setGeometry(4, 4, 380, 225);
    auto *page = new QFrame(FPageTabs);
    page->setFrameShape(QFrame::Box);
    page->setGeometry(0, 21, 380, 204);
    FTabBar = new THelperTabBar(FPageTabs);
    FTabBar->setObjectName("TabBar");
    FTabBar->setDrawBase(false);
    FTabBar->setExpanding(false);
    FTabBar->setGeometry(0, 0, 380, 22);
    FTabBar->ActiveColor = [this] { return FDlgColor; };
    FTabBar->InactiveColor = [this] { return FPages.InactiveTabColor(); };
    FTabBar->addTab(QStringLiteral("one"));
    FTabBar->addTab(QStringLiteral("two"));
    // Only user tab changes arrive here: SelectTab blocks this signal, and its callers call
    // ShowPage themselves.
    connect(FTabBar, &QTabBar::currentChanged, this, [this] { ShowPage(); });

    FScrollBox = new QScrollArea(FPageTabs);
    FScrollBox->setObjectName("ScrollBox");
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: the label keeps the height its auto size gives it, so the box can scroll over
    // it.
    FScrollBox->setWidgetResizable(false);
    FScrollBox->setGeometry(6, 25, 366, 160);
    // Created without a parent; setWidget moves it into the scroll area.
    FPageLabel = new TFormatLabel;
    FPageLabel->setObjectName("PageLabel");
    FPageLabel->setGeometry(0, 0, 360, 50);
    // Word wrap with auto size: the label keeps its width and its height follows its text.
    FPageLabel->SetWordWrap(true);
    FPageLabel->SetAutoSize(true);
    FPageLabel->OnAnchorClick = [this](QObject *sender, const QString &value) { AnchorClick(sender, value); };
    FScrollBox->setWidget(FPageLabel);

    FPrevButton = new QPushButton(QStringLiteral("Prev"), FPageTabs);
    FPrevButton->setObjectName("PrevButton");
    FPrevButton->setGeometry(284, 190, 45, 25);
    connect(FPrevButton, &QPushButton::clicked, this, &TOrvelHelper::PrevPage);
    FNextButton = new QPushButton(QStringLiteral("Next"), FPageTabs);
    FNextButton->setObjectName("NextButton");
    FNextButton->setGeometry(332, 190, 45, 25);
    connect(FNextButton, &QPushButton::clicked, this, &TOrvelHelper::NextPage);

    FPanel = new QWidget(window);
    FPanel->setObjectName("Panel");
    FPanel->setGeometry(10, 192, 275, 30);
    FParagraphLabel = new TFormatLabel(FPanel);
    FParagraphLabel->setObjectName("ParagraphLabel");
    // Auto size goes off before the geometry is set, so the fixed 275 x 30 is kept.
    FParagraphLabel->SetAutoSize(false);
    FParagraphLabel->SetWordWrap(true);
    FParagraphLabel->setGeometry(0, 0, 275, 30);
    FParagraphLabel->OnAnchorClick = [this](QObject *sender, const QString &value) {
        AnchorClick(sender, value);
    };

    FCloseButton = new QPushButton(QStringLiteral("Close"), window);
    FCloseButton->setObjectName("CloseButton");
    FCloseButton->setGeometry(396, 195, 75, 25);
    connect(FCloseButton, &QPushButton::clicked, this, &TOrvelHelper::HideHelper);

    FPicture = new QLabel(window);
    FPicture->setObjectName("HelperImage");
    FPicture->setGeometry(389, 15, 90, 135);
    FPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FDNShowCheck = new QCheckBox(QStringLiteral("&Do not show"), window);
    FDNShowCheck->setObjectName("DNShowCB");
    FDNShowCheck->setGeometry(390, 170, 97, 17);
    connect(FDNShowCheck, &QCheckBox::clicked, this, [this] {
        // Reports only the user's own clicks, and none while settings are being read.
        if (!FReadingSettings && OnDNShowClick)
            OnDNShowClick(this);
    });
    // ApplyColor touches the panel, the scroll box and both labels, so it runs last.
    ApplyColor();
}

QWidget *TOrvelHelper::HelperWindow() const
{
    return FWindow.data();
}

QTabBar *TOrvelHelper::TabBar() const
{
    return FTabBar;
}

bool TOrvelHelper::IsShowing() const
{
    // FWindow is a guarded pointer, so a destroyed window reads as not showing.
    return FWindow && FWindow->isVisible();
}

void TOrvelHelper::SetBaseForm(QWidget *value)
{
    FBaseForm = value;
    // A tool window of the base form goes with it.
    if (FWindow && value && FWindow->parentWidget() != value)
        FWindow->setParent(value, FWindow->windowFlags());
}

void TOrvelHelper::SetINIFilename(const QString &value)
{
    FINIFilename = value;
    // An empty name only clears the field; nothing is read.
    if (!value.isEmpty())
        ReadSettings();
}

void TOrvelHelper::ReadSettings()
{
    const TIniFile ini(FINIFilename);
    // Stops SetStopShowing from reporting a click for a value that came from the file.
    FReadingSettings = true;
    SetStopShowing(ini.ReadBool(HelperSection, "StopShowingHelper", false));
    // A damaged position would put the window out of reach for good, as it is written back at exit.
    const auto coordinate = [&ini](const char *key, int def) {
        const int value = ini.ReadInteger(HelperSection, key, def);
        using TessarineIniLimits::MaxCoordinate;
        // A value beyond plus or minus MaxCoordinate falls back to the default, e.g. an
        // out-of-range Top becomes 75.
        return value < -MaxCoordinate || value > MaxCoordinate ? def : value;
    };
    // Each setter moves the window with both fields, so the first move pairs the new top with the
    // old left.
    SetDlgTop(coordinate("Top", DefaultTop));
    SetDlgLeft(coordinate("Left", DefaultLeft));
    // A missing key reads as true, so a fresh settings file counts as a first run; ShowHelper
    // clears it.
    FFirstTime = ini.ReadBool(HelperSection, "FirstTime", true);
    FReadingSettings = false;
}

bool TOrvelHelper::WriteSettings()
{
    TIniFile ini(FINIFilename);
    bool ok = ini.WriteBool(HelperSection, "StopShowingHelper", StopShowing());
    // &= keeps writing after a failure so every key is tried; the result is false if any write
    // failed.
    ok &= ini.WriteInteger(HelperSection, "Top", DlgTop());
    ok &= ini.WriteInteger(HelperSection, "Left", DlgLeft());
    ok &= ini.WriteBool(HelperSection, "FirstTime", FFirstTime);
    return ok;
}

bool TOrvelHelper::StopShowing() const
{
    return FDNShowCheck && FDNShowCheck->isChecked();
}

void TOrvelHelper::SetStopShowing(bool value)
{
    // Setting the state it already has does nothing and reports nothing.
    if (!FDNShowCheck || FDNShowCheck->isChecked() == value)
        return;
    // Qt's setChecked emits no click; the box's click event is what the application listens to.
    FDNShowCheck->setChecked(value);
    // The click is reported by hand so the application hears of this change as of a user's click.
    if (!FReadingSettings && OnDNShowClick)
        OnDNShowClick(this);
}

int TOrvelHelper::DlgLeft() const
{
    return FDlgLeft;
}

void TOrvelHelper::SetDlgLeft(int value)
{
    FDlgLeft = value;
    // FWindow is used without a check: the window must still exist.
    FWindow->move(FDlgLeft, FDlgTop);
}

int TOrvelHelper::DlgTop() const
{
    return FDlgTop;
}

void TOrvelHelper::SetDlgTop(int value)
{
    FDlgTop = value;
    FWindow->move(FDlgLeft, FDlgTop);
}

void TOrvelHelper::SetDlgColor(TColor value)
{
    FDlgColor = value;
    ApplyColor();
}

void TOrvelHelper::ApplyColor()
{
    // The window, the panel and the scroll viewport are filled through their palettes; the two
    // labels paint themselves and take the colour directly.
    Paint(FWindow, FDlgColor);
    for (QWidget *w : {static_cast<QWidget *>(FPanel), FScrollBox->viewport()})
        Paint(w, FDlgColor);
    FPageLabel->SetColor(FDlgColor);
    FParagraphLabel->SetColor(FDlgColor);
    // The tab bar reads FDlgColor when it paints, so an update is all it needs.
    FTabBar->update();
}

void TOrvelHelper::SetHelperImageTransparent(bool value)
{
    FHelperImageTransparent = value;
}

int TOrvelHelper::PageIndex() const
{
    return FTabBar->currentIndex();
}

void TOrvelHelper::SelectTab(int index)
{
    // Blocked so currentChanged does not call ShowPage; callers decide whether to show the page.
    const QSignalBlocker quiet(FTabBar);
    FTabBar->setCurrentIndex(index);
    FTabBar->update();
}

void TOrvelHelper::SetPageIndex(int value)
{
    // An index outside the tabs is ignored.
    if (value >= 0 && value < FTabBar->count())
        SelectTab(value);
}

QString TOrvelHelper::PageName() const
{
    return FTabBar->tabText(FTabBar->currentIndex());
}

void TOrvelHelper::SetPageName(const QString &value)
{
    // Compared without letter case; the first match wins and no match changes nothing.
    for (int i = 0; i < FTabBar->count(); ++i)
        if (FTabBar->tabText(i).compare(value, Qt::CaseInsensitive) == 0) {
            SelectTab(i);
            return;
        }
}

void TOrvelHelper::SetHelperFilename(const QString &value)
{
    // A missing file clears the loaded flag but keeps the previous name and pages; ShowHelper then
    // refuses to show.
    if (!QFileInfo::exists(value)) {
        FHelperLoaded = false;
        return;
    }
    FHelperFilename = value;
    FHelperLoaded = true;
    LoadHelperFile();
}

void TOrvelHelper::LoadHelperFile()
{
    // The pages load first: every step after this one reads from them.
    FPages.Load(FHelperFilename);
    const QString pictureError = LoadHelperImage();
    FWindow->setWindowTitle(FPages.WindowCaption());
    SetDlgColor(FPages.DialogColor());
    FNextButton->setText(FPages.NextCaption());
    FPrevButton->setText(FPages.PrevCaption());
    FCloseButton->setText(FPages.CloseCaption());
    FDNShowCheck->setText(FPages.DNSCaption());
    FParagraphLabel->SetCaption(FPages.Paragraph());

    {
        // Removing and adding tabs would each emit currentChanged; with the signal blocked the
        // page is shown once, below.
        const QSignalBlocker quiet(FTabBar);
        while (FTabBar->count() > 0)
            FTabBar->removeTab(0);
        for (const QString &caption : FPages.PageCaptions())
            FTabBar->addTab(caption);
    }
    const auto setPanelWidth = [this](int width) {
        FPanel->resize(width, FPanel->height());
        FParagraphLabel->resize(width, FPanel->height());
    };
    // The layout changes only when it differs from the page count: one page with tabs showing, or
    // several with tabs hidden. No pages at all takes neither branch.
    if (FTabBar->count() == 1 && !FPageTabs->isHidden()) {
        // One page needs no tabs: the text takes their place, a little higher and taller.
        const QRect r = FScrollBox->geometry();
        FScrollBox->setParent(FWindow);
        // From the build geometry 6, 25, 366 x 160 this gives 6, 10, 366 x 175, now in window
        // coordinates.
        FScrollBox->setGeometry(r.left(), r.top() - 15, r.width(), r.height() + 15);
        FScrollBox->show();
        FPageTabs->hide();
        setPanelWidth(FPageLabel->width() - 10);
    } else if (FTabBar->count() > 1 && FPageTabs->isHidden()) {
        FScrollBox->setParent(FPageTabs);
        // The box goes back at 8, 25, 360 x 155, not at its build-time geometry.
        FScrollBox->setGeometry(8, 25, 360, 155);
        FScrollBox->show();
        FPageTabs->show();
        setPanelWidth(275);
    }
    SelectTab(0);
    ShowPage();
    FPageLabel->update();
    // What loaded stays loaded; the user learns what could not be.
    if (const QString pageError = FPages.LoadError(); !pageError.isEmpty())
        TDialogRunner::Message(FWindow, QMessageBox::Critical, ApplicationTitle(), pageError,
                               QMessageBox::Ok);
    if (!pictureError.isEmpty())
        TDialogRunner::Message(FWindow, QMessageBox::Critical, ApplicationTitle(), pictureError,
                               QMessageBox::Ok);
}

QString TOrvelHelper::LoadHelperImage()
{
    // A page file naming no picture leaves the current picture as it is and reports nothing.
    if (FPages.PictureText().isEmpty())
        return QString();
    QString error;
    QImage image = FPages.Picture(&error);
    FHelperImageTransparent = FPages.PictureTransparent();
    if (image.isNull()) {
        FPicture->clear();
        return error;
    }
    if (FHelperImageTransparent) {
        // The colour of the bottom-left pixel is see-through.
        const QRgb key = image.pixel(0, image.height() - 1) | 0xFF000000u;
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] | 0xFF000000u) == key)
                    row[x] = 0;
        }
    }
    FPicture->setPixmap(QPixmap::fromImage(image));
    // The picture box is at least 90 wide, and the window widens to hold it plus a 10 pixel
    // margin.
    FPicture->resize(std::max(image.width(), 90), image.height());
    FWindow->resize(FPicture->x() + FPicture->width() + 10, FWindow->height());
    return QString();
}

bool TOrvelHelper::ShowHelper()
{
    // Nothing is shown until a page file exists; FirstTime is cleared only by a real attempt to
    // show.
    if (!FHelperLoaded || !FWindow)
        return false;
    FFirstTime = false;
    PlaceWindow(FWindow, QPoint(FDlgLeft, FDlgTop));
    // A place no screen shows (the settings file remembers it) would hide the window for good.
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QRect frame = FWindow->frameGeometry();
    // Falls back when no screen's available area meets the frame, e.g. a place remembered on a
    // screen no longer attached: the default place if the primary screen holds it, else the
    // primary screen's top-left.
    if (!screens.isEmpty() && std::none_of(screens.begin(), screens.end(), [&frame](const QScreen *screen) {
            return screen->availableGeometry().intersects(frame);
        })) {
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint place = primary.intersects(QRect(QPoint(DefaultLeft, DefaultTop), frame.size()))
                                 ? QPoint(DefaultLeft, DefaultTop)
                                 : primary.topLeft();
        // The corrected place is also what the settings write back.
        FDlgLeft = place.x();
        FDlgTop = place.y();
        PlaceWindow(FWindow, place);
    }
    FWindow->show();
    FWindow->raise();
    return FWindow->isVisible();
}

void TOrvelHelper::HideHelper()
{
    // Goes through closeEvent, so OnClose can keep the window open.
    if (FWindow)
        FWindow->close();
}

void TOrvelHelper::NextPage()
{
    const int count = FTabBar->count();
    if (count == 0)
        return;
    // Wraps round: from the last tab to the first.
    SelectTab((FTabBar->currentIndex() + 1) % count);
    ShowPage();
}

void TOrvelHelper::PrevPage()
{
    const int count = FTabBar->count();
    if (count == 0)
        return;
    // Adding count keeps the operand positive: at tab 0 of 3, (0 + 2) % 3 gives 2.
    SelectTab((FTabBar->currentIndex() + count - 1) % count);
    ShowPage();
}

void TOrvelHelper::ShowPage()
{
    // The bars go off first so the label is wrapped at the box's full width.
    FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FPageLabel->resize(FScrollBox->width(), FPageLabel->height());
    // Setting the caption runs the label's auto size, so its height now fits the text at that
    // width.
    FPageLabel->SetCaption(FPages.PageText(FTabBar->currentIndex()));
    if (FPageLabel->height() > FScrollBox->height()) {
        // Text taller than the box leaves 17 pixels for the scroll bar; the new width wraps the
        // text again, then 16 pixels are added below it.
        FPageLabel->resize(FScrollBox->width() - 17, FPageLabel->height());
        FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        FPageLabel->resize(FPageLabel->width(), FPageLabel->height() + 16);
    }
    if (OnPageChange)
        OnPageChange(FTabBar);
}

void TOrvelHelper::AnchorClick(QObject *, const QString &value)
{
    // An action may close the base form and with it this component.
    const QPointer<TOrvelHelper> alive(this);
    const QPointer<QWidget> window(FWindow);
    QString error;
    for (const QString &action : AnchorActions(value)) {
        error = DoAction(action);
        // If an action destroyed the component, nothing more runs, not even OnActionComplete.
        if (!alive)
            return;
        // The first failing action stops the rest.
        if (!error.isEmpty())
            break;
    }
    if (OnActionComplete)
        OnActionComplete(this);
    if (!error.isEmpty())
        TDialogRunner::Message(window, QMessageBox::Critical, ApplicationTitle(), error, QMessageBox::Ok);
}

void TOrvelHelper::OpenFileLink(const QString &target)
{
    QString name = target;
    // The opener takes absolute paths only; a plain name means a file beside the page file.
    const QUrl url(target);
    // A one-letter scheme, such as a drive letter in C:/notes.txt, is not taken as an address but
    // as a file path.
    const bool address = url.scheme().size() > 1;
    // A relative name is resolved beside the page file: notes.txt with the page file in /help
    // gives /help/notes.txt.
    if (!address && !target.isEmpty() && QFileInfo(target).isRelative() && !FHelperFilename.isEmpty())
        name = QFileInfo(FHelperFilename).absoluteDir().filePath(target);
    if (OpenFile)
        OpenFile(name);
}

namespace {

struct TVerbTarget
{
    // Several rows may share a class name; a control matches if it inherits any of them.
    const char *ClassName; // as the page file names it, lower case
    const char *QtClass;   // what stands for it here
};

// The page file's class names and the Qt classes of the controls they stand for; "is of the class
// or derives from it" is QObject::inherits.
constexpr TVerbTarget kVerbTargets[] = {
    {"tcheckbox", "QCheckBox"},       {"tradiobutton", "QRadioButton"}, {"tedit", "QLineEdit"},
    {"tlabel", "QLabel"},             {"tlabel", "TFormatLabel"},       {"tmemo", "QPlainTextEdit"},
    {"tradiogroup", "QGroupBox"},     {"tpagecontrol", "QTabWidget"},   {"ttabcontrol", "QTabBar"},
    {"tbutton", "QAbstractButton"},   {"tspeedbutton", "QAbstractButton"},
    {"ttoolbutton", "QAction"},       {"ttoolbutton", "QAbstractButton"}, {"tmenuitem", "QAction"},
};

bool IsOf(QObject *control, const QString &className)
{
    const QString lower = className.toLower();
    return std::any_of(std::begin(kVerbTargets), std::end(kVerbTargets), [&](const TVerbTarget &t) {
        // ApplyVerb relies on this match: its casts assume the control inherits the Qt class
        // listed for its class name.
        return lower == QLatin1String(t.ClassName) && control->inherits(t.QtClass);
    });
}

// Checked := True / False / not Checked, as the control's own click would set it.
void Check(QAbstractButton *button, const QString &verb)
{
    const bool want = verb == QLatin1String("checked")     ? true
                      : verb == QLatin1String("unchecked") ? false
                                                           : !button->isChecked();
    // click() is used so the button emits its signals as a user's click would.
    if (button->isChecked() != want)
        button->click();
}

// Applies the verb; throws EConvertError for an index that is no integer.
void ApplyVerb(QObject *control, const THelperAction &a)
{
    // A class listed in kVerbTargets needs a branch here as well, or its actions do nothing.
    const QString cls = a.ClassName.toLower();
    const QString verb = a.Modify.toLower();
    const bool checkVerb = verb == QLatin1String("checked") || verb == QLatin1String("unchecked") ||
                           verb == QLatin1String("togglecheck");
    if (cls == QLatin1String("tcheckbox") || cls == QLatin1String("tradiobutton")) {
        if (checkVerb)
            Check(qobject_cast<QAbstractButton *>(control), verb);
    } else if (cls == QLatin1String("tedit")) {
        if (verb == QLatin1String("text"))
            qobject_cast<QLineEdit *>(control)->setText(a.Value);
    } else if (cls == QLatin1String("tlabel")) {
        if (verb == QLatin1String("caption")) {
            if (auto *label = qobject_cast<QLabel *>(control))
                label->setText(a.Value);
            else if (auto *format = qobject_cast<TFormatLabel *>(control))
                format->SetCaption(a.Value);
        }
    } else if (cls == QLatin1String("tmemo")) {
        if (verb == QLatin1String("lines.text"))
            qobject_cast<QPlainTextEdit *>(control)->setPlainText(a.Value);
    } else if (cls == QLatin1String("tradiogroup")) {
        if (verb == QLatin1String("itemindex")) {
            // StrToInt throws EConvertError for text that is no integer; DoAction turns it into
            // the error message.
            const int index = StrToInt(a.Value);
            // findChildren searches all descendants, so radio buttons nested deeper count as items
            // too.
            const QList<QRadioButton *> items = control->findChildren<QRadioButton *>();
            // Any other index, such as -1, goes to the branch that calls setChecked(false) on
            // every item.
            if (index >= 0 && index < items.size())
                items[index]->setChecked(true);
            else
                for (QRadioButton *item : items)
                    item->setChecked(false);
        }
    } else if (cls == QLatin1String("tpagecontrol")) {
        if (verb == QLatin1String("pageindex")) {
            auto *pages = qobject_cast<QTabWidget *>(control);
            const int index = StrToInt(a.Value);
            // An index outside the pages is ignored, as is one outside the tabs below.
            if (index >= 0 && index < pages->count())
                pages->setCurrentIndex(index);
        }
    } else if (cls == QLatin1String("ttabcontrol")) {
        if (verb == QLatin1String("tabindex")) {
            auto *tabs = qobject_cast<QTabBar *>(control);
            const int index = StrToInt(a.Value);
            if (index >= 0 && index < tabs->count())
                tabs->setCurrentIndex(index);
        }
    } else if (cls == QLatin1String("tbutton") || cls == QLatin1String("tspeedbutton") ||
               cls == QLatin1String("ttoolbutton")) {
        if (verb == QLatin1String("click")) {
            if (auto *action = qobject_cast<QAction *>(control))
                action->trigger();
            else if (auto *button = qobject_cast<QAbstractButton *>(control))
                button->click();
        }
    } else if (cls == QLatin1String("tmenuitem")) {
        // Here the control is a QAction, as IsOf requires for tmenuitem; check verbs apply only to
        // a checkable item.
        auto *item = qobject_cast<QAction *>(control);
        if (verb == QLatin1String("click"))
            item->trigger();
        else if (checkVerb && item->isCheckable())
            item->setChecked(verb == QLatin1String("checked")     ? true
                             : verb == QLatin1String("unchecked") ? false
                                                                  : !item->isChecked());
    }
}

} // namespace

QString TOrvelHelper::DoAction(const QString &action)
{
    // With no base form no control can be found; the message reaches the user through AnchorClick.
    if (!FBaseForm)
        return QStringLiteral("No Base Form Assigned.");
    const THelperAction a = SplitHelperAction(action);
    // A FileLink opens its target and then goes on: the control lookup and OnActionClick still
    // run.
    if (a.ClassName.compare(QLatin1String("FileLink"), Qt::CaseInsensitive) == 0)
        OpenFileLink(FileLinkTarget(action));
    // findChild searches the whole tree under the base form by object name.
    QObject *control = a.ControlName.isEmpty() ? nullptr : FBaseForm->findChild<QObject *>(a.ControlName);
    // Guarded, so OnActionClick gets null if the verb destroyed the control.
    const QPointer<QObject> sender(control);
    QString error;
    // An unknown control or a class that does not match applies nothing and is no error;
    // OnActionClick is still called.
    if (control && IsOf(control, a.ClassName)) {
        try {
            ApplyVerb(control, a);
        } catch (const EConvertError &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (OnActionClick)
        OnActionClick(sender.data(), a.Link, a.ClassName, a.ControlName, a.Modify, a.Value);
    return error;
}
