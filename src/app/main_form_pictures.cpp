/*
 * Connects the main window's picture sources to the design. A small hook class passes one widget's
 * events to a lambda. BuildPictureSources uses it to make the page tabs a drop target and the
 * preview a drag source, and it also sets the colour-picker and drag callbacks. A pasted or
 * dropped picture is first stored in FPreloadedImage by TakeOfferedPicture. Then page 0 loads it
 * into the button base, and any later page adds it to the active frame as an image object. Quick
 * images are .bmp files kept in FInstantImages, each at the same index as its thumbnail. The
 * plasma fill hands its generated picture to the button base.
 */
#include "app/main_form.h"

#include "compose/shape_features.h"
#include "editor/plasma_form.h"
#include "imageio/picture_file.h"
#include "platform/application_title.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "render/many_shape.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"
#include "widgets/html_color_form.h"
#include "widgets/pictor.h"
#include "widgets/screen_shot_form.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// Picture sources of the main window: the clipboard, drops on the page tabs, the drag out of the
// preview, the quick images, the plasma fill and the colour pickers.

namespace {

// Hands the events of one widget to a function; true from it eats the event.
class TEventHook : public QObject
{
public:
    // The hook is a QObject child of parent, so Qt deletes it with that object; it only acts once
    // it is installed as an event filter somewhere.
    TEventHook(QObject *parent, std::function<bool(QEvent *)> hook) : QObject(parent), FHook(std::move(hook)) {}
    // Returning false lets the event go on to the watched widget as usual.
    bool eventFilter(QObject *, QEvent *event) override { return FHook(event); }

private:
    std::function<bool(QEvent *)> FHook;
};

} // namespace

// The CR LF pair is replaced first, otherwise a stray CR would stay before each bar; for example
// "a\r\nb\nc" becomes "a|b|c".
QString CaptionFromPastedText(const QString &text)
{
    // Windows programs end lines with CR LF, Linux programs with a bare LF; both break a caption.
    QString caption = text;
    caption.replace(QLatin1String("\r\n"), QLatin1String("|"));
    caption.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return caption;
}

// Returns a size by size white square. Example with size 64: a 40x20 picture is drawn at (12, 22);
// a 100x20 picture is stretched to 64x64; a 20x100 picture is drawn at (22, -18) and loses 18 rows
// at the top and bottom.
QImage InstantThumbnail(const TBitmap &picture, int size)
{
    QImage thumbnail(size, size, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    const QImage image = picture.ToImage();
    // Only the width is compared: a tall narrow picture is centred and cut, a wide one squeezed.
    if (picture.Width() > size)
        painter.drawImage(QRect(0, 0, size, size), image);
    else
        painter.drawImage((size - picture.Width()) / 2, (size - picture.Height()) / 2, image);
    return thumbnail;
}

// Works on FPictor1, so it must run after BuildProjectViews has created that widget.
void TForm1::BuildPictureSources()
{
    FPageControl1->setAcceptDrops(true);
    FPageControl1->installEventFilter(new TEventHook(this, [this](QEvent *event) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Data without a picture is left to the tab widget's own handling.
            if (!OffersPicture(*drag->mimeData()))
                return false;
            // Copy and link, as the drop target was registered for.
            if (drag->possibleActions() & (Qt::CopyAction | Qt::LinkAction)) {
                // Copy wins when the source allows both copy and link.
                drag->setDropAction(drag->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
                drag->accept();
            }
            // The event is eaten even when no action was accepted, so the drag is shown as
            // refused.
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // The position is in tab-widget coordinates; DropBMPTarget2Drop maps it to the tab
            // bar.
            DropBMPTarget2Drop(drop->mimeData(), drop->position().toPoint());
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }));
    // Press arms a drag, release disarms it, and a move with a button held past the platform's
    // drag distance starts one drag. Returning false at the end leaves the preview its own mouse
    // handling.
    FPictor1->installEventFilter(new TEventHook(this, [this](QEvent *event) {
        if (event->type() == QEvent::MouseButtonPress) {
            FDragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
            FDragArmed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            FDragArmed = false;
        } else if (event->type() == QEvent::MouseMove && FDragArmed) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (move->buttons() != Qt::NoButton &&
                (move->position().toPoint() - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
                // Disarmed before the drag starts, so moves delivered during the drag loop cannot
                // start a second one.
                FDragArmed = false;
                Pictor1StartDrag();
            }
        }
        return false;
    }));
    // The colour is overwritten with the picker's result in every case; the returned flag tells
    // the caller whether the user actually picked one.
    ScreenColorPicker = [this](TColor &color) {
        bool picked = false;
        color = TScreenShotForm::Pick(this, color, &picked);
        return picked;
    };
    HtmlColorDialog = [this](TColor &color) {
        bool taken = false;
        color = THTMLColorForm::Execute(this, color, &taken);
        return taken;
    };
    // The default drag runs Qt's blocking drag loop and offers only a copy.
    StartDrag = [](QDrag &drag) { return drag.exec(Qt::CopyAction); };
}

// A picture takes precedence over text. Page 0 sends the picture to the button base, a later page
// adds it to the frame, and a negative index does nothing. The add calls fill name with the new
// object's name; it stays empty when nothing was added, and then the tree is not touched.
void TForm1::PasteMenuClick()
{
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    const int page = ActivePageIndex();
    QString name;
    if (clip && OffersPicture(*clip)) {
        if (TakeOfferedPicture(*clip)) {
            if (page == 0)
                LoadImageFromPreloadedImage(*FButtonBase);
            else if (page > 0)
                AddImageToCurrentFrame(page, true, name);
        }
    } else if (clip && clip->hasText() && page > 0) {
        // Text becomes a text object of a frame; the base page holds no objects.
        AddCaptionToCurrentFrame(page, CaptionFromPastedText(clip->text()), name);
    }
    // Runs even when nothing was pasted.
    RefreshFrameMenuClick();
    // After the refresh: it gives a new text object its caption "Banner Text (...)", which the tree
    // lists as a text with its icon.
    if (!name.isEmpty())
        UpdateFrameTreeNode(ActiveGrid(), page);
}

// Example: page 2 is active and a picture is dropped on tab 1. Tab 1 is shown, the picture goes in
// at (0,0), and page 2 is shown again. If page 0 was active, the dropped-on page stays shown.
void TForm1::DropBMPTarget2Drop(const QMimeData *data, QPoint point)
{
    const int before = ActivePageIndex();
    QTabBar *bar = FPageControl1->tabBar();
    // tabAt gives -1 for a point outside every tab, for example over the page area; the drop then
    // goes to the active page.
    const int tab = bar->tabAt(bar->mapFrom(FPageControl1, point));
    if (tab >= 0 && tab != before) {
        ShowPage(tab);
        PageControl1Change();
    }
    // A tab-bar drop has no place inside the frame, so the image starts at the top-left corner.
    DropBMPTarget1Drop(data, QPoint(0, 0));
    // Reformats the base when the drop ended on the base page.
    if (ActivePageIndex() == 0)
        FormatButtonBase(false);
    if (before != 0 && ActivePageIndex() != before) {
        ShowPage(before);
        PageControl1Change();
    }
}

// point becomes the new image's top-left corner; it is ignored on the base page.
void TForm1::DropBMPTarget1Drop(const QMimeData *data, QPoint point)
{
    if (!data || !OffersPicture(*data) || !TakeOfferedPicture(*data))
        return;
    const int page = ActivePageIndex();
    if (page == 0) {
        LoadImageFromPreloadedImage(*FButtonBase);
        return;
    }
    QString name;
    AddImageToCurrentFrame(page, true, name);
    // FindComponent finds nothing when adding failed and name stayed empty, so nothing is moved.
    if (TGraphicControl *control = FBackgroundScrollBox->Surface().FindComponent(name)) {
        control->SetBounds(point.x(), point.y(), control->Width(), control->Height());
        UpdateInspectorFromObjectAdjustment(*control);
        UpdateFrameTreeNode(ActiveGrid(), page);
    }
}

// On a load error the earlier FPreloadedImage is kept unchanged and a warning is shown.
bool TForm1::TakeOfferedPicture(const QMimeData &data)
{
    TBitmap picture;
    if (const QString error = LoadOfferedPicture(data, picture); !error.isEmpty()) {
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), error, QMessageBox::Ok);
        return false;
    }
    FPreloadedImage = std::move(picture);
    return true;
}

void TForm1::Pictor1StartDrag()
{
    // An empty preview starts no drag.
    if (FPictor1->Bitmap().Empty())
        return;
    // The drag is parented to the preview, and Qt's drag takes ownership of the mime data.
    auto *drag = new QDrag(FPictor1);
    auto *data = new QMimeData;
    data->setImageData(FPictor1->Bitmap().ToImage());
    drag->setMimeData(data);
    StartDrag(*drag);
}

// Rebuilds the quick-image strip from every .bmp under folder, searched recursively. An empty
// folder name clears the strip.
void TForm1::AddInstantImagesToScrollView(const QString &folder)
{
    const int size = G.BitmapSize;
    FImageScrollBox->setFixedWidth(size + 23);
    QStringList files;
    if (!folder.isEmpty()) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
                files << file;
        }
    }
    // The case-insensitive sort fixes the order regardless of how the directory is walked; the
    // thumbnail indices follow this order.
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    auto *scrollBox = qobject_cast<QScrollArea *>(FImageScrollBox);
    // If the scroll box has no inner widget, the old thumbnails and pictures are left as they are.
    if (!scrollBox || !scrollBox->widget())
        return;
    QWidget *strip = scrollBox->widget();
    FreeScrollBoxImages(strip);
    // index only grows when a picture is pushed, so a thumbnail's Tag and hook index always equal
    // its picture's position in FInstantImages. Skipped files leave no gaps.
    FInstantImages.clear();
    int index = 0;
    for (const QString &file : files) {
        TBitmap picture;
        if (!LoadPictureFile(file, picture).isEmpty())
            continue; // an unreadable file gets no thumbnail
        auto *thumbnail = new QLabel(strip);
        thumbnail->setObjectName(QStringLiteral("InstantImage%1").arg(index));
        thumbnail->setProperty("Tag", index);
        // One pixel between thumbnails; with size 64 the third thumbnail (index 2) sits at y =
        // 130.
        thumbnail->setGeometry(1, (size + 1) * index, size, size);
        thumbnail->setPixmap(QPixmap::fromImage(InstantThumbnail(picture, size)));
        thumbnail->setToolTip(QStringLiteral("%1 x %2:\nDouble click to insert image.")
                                  .arg(picture.Width())
                                  .arg(picture.Height()));
        // The hook is parented to the thumbnail, so it is freed with it.
        thumbnail->installEventFilter(new TEventHook(thumbnail, [this, index](QEvent *event) {
            if (event->type() != QEvent::MouseButtonDblClick)
                return false;
            InstantImageDblClick(index);
            return true;
        }));
        thumbnail->show();
        FInstantImages.push_back(std::move(picture));
        ++index;
    }
    // The height is (size+1) per picture; the max keeps it at 1 when no picture loaded.
    strip->setFixedSize(size + 2, std::max(1, (size + 1) * index));
}

// Out-of-range tags are ignored. On the base page, the image goes into the only frame when there
// are exactly two tabs; otherwise the user is asked to choose a frame first.
void TForm1::InstantImageDblClick(int tag)
{
    if (tag < 0 || tag >= int(FInstantImages.size()))
        return;
    if (ActivePageIndex() == 0) {
        if (FPageControl1->count() != 2) {
            TDialogRunner::Message(this, QMessageBox::Information, windowTitle(),
                                   QStringLiteral("Select a frame to insert this image into."), QMessageBox::Ok);
            return;
        }
        ShowPage(1);
        PageControl1Change();
    }
    // The picture is copied, so converting it to 24 bit leaves the cached quick image unchanged.
    FPreloadedImage = FInstantImages[size_t(tag)];
    FPreloadedImage.SetPixelFormat(TPixelFormat::pf24bit);
    QString name;
    AddImageToCurrentFrame(ActivePageIndex(), true, name);
    if (!name.isEmpty())
        UpdateFrameTreeNode(ActiveGrid(), ActivePageIndex());
}

// The dialog's shape copies the button base's features, gets a solid outline and one generated
// fill before it is shown. Cancel changes nothing.
void TForm1::CreatePlasmaFill()
{
    // The flag is down again whatever happens, also when the hand-over fails.
    struct TResetFlag
    {
        bool &Flag;
        ~TResetFlag() { Flag = false; }
    } reset{FLoadingPlasmaFill};
    TPlasmaForm form(this);
    CopyShapeFeatures(*FButtonBase, *form.ManyShape1());
    form.ManyShape1()->SetOutlineStyle(TPenStyle::psSolid);
    form.FitPreview();
    form.GenerateBtnClick();
    if (TDialogRunner::Run(form) != QDialog::Accepted)
        return;
    // The picture goes over in memory: no file in the program's folder, none two copies share.
    FLoadingPlasmaFill = true;
    const TBitmap picture = form.ManyShape1()->Image();
    // The old image is dropped before the new one is taken.
    FButtonBase->SetImage(nullptr);
    TakePicture(*FButtonBase, picture);
}

// Unlike the ScreenColorPicker callback, this form does not report whether a colour was picked.
TColor TForm1::GetScreenshotColor(TColor current)
{
    return TScreenShotForm::Pick(this, current);
}

TColor TForm1::GetHTMLColor(TColor current)
{
    return THTMLColorForm::Execute(this, current);
}
