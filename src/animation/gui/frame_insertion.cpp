/*
 * Turns pictures into design frames and gives small helpers for design rows and offset edits.
 * InsertPictureFrames forces auto-adding of animation properties on and text objects off, then for
 * each picture adds a frame, copies it row by row into the editor's preloaded image and adds that
 * as an image object. The caller gets each new object's row name, and an exit guard puts back both
 * settings and the active page however the loop ends.
 */
#include "animation/gui/frame_insertion.h"

#include "compose/editor_services.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "model/global_settings.h"
#include "model/prop_grid_rows.h"
#include "platform/bitmap.h"
#include "platform/on_exit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include <cstring>

void InsertPictureFrames(TEditorServices &editor, int count, const std::function<bool(int k, TBitmap &picture)> &picture,
                         const std::function<void(const QString &rowName)> &rows)
{
    // Both settings and the page are read before anything changes so the guard can restore them.
    const bool animProp = editor.Settings().AutoAddAnimProp;
    const bool textObject = editor.Settings().AutoAddTextObject;
    const int page = editor.ActivePageIndex();
    editor.SetAutoAddObjects(true, false);
    // TOnExit runs the lambda when it goes out of scope, so an exception from AddFrame or a
    // callback still restores the settings and the page.
    const TOnExit restore([&] {
        editor.SetAutoAddObjects(animProp, textObject);
        editor.SetActivePageIndex(page);
    });
    TBitmap cell;
    for (int k = 0; k < count; ++k) {
        // The same cell bitmap is passed for every k, so a callback that does not assign it still
        // holds the previous picture.
        if (!picture(k, cell))
            continue;
        editor.AddFrame(false);
        // Every picture handed over is 24 bits, drawn at (0, 0) of one of its own size.
        TBitmap &preloaded = editor.PreloadedImage();
        preloaded.SetPixelFormat(TPixelFormat::pf24bit);
        // The preloaded image matches the cell in size and is 24-bit, so each row is Width * 3
        // bytes on both sides; a 10-pixel row copies 30 bytes.
        preloaded.SetSize(cell.Width(), cell.Height());
        if (cell.PixelFormat() != TPixelFormat::pf24bit)
            cell.SetPixelFormat(TPixelFormat::pf24bit);
        for (int y = 0; y < cell.Height(); ++y)
            std::memcpy(preloaded.ScanLine(y), cell.ScanLine(y), size_t(cell.Width()) * 3);
        preloaded.Changed();
        QString name;
        editor.AddImageToCurrentFrame(editor.ActivePageIndex(), true, name);
        // An empty name means no row name is handed on, and rows is not called.
        if (!name.isEmpty() && rows)
            rows(RowNameFromControlName(name));
    }
}

bool DesignRowExists(TEditorServices &editor, const QString &name)
{
    return editor.Design().FindRow(name) != nullptr;
}

bool SetDesignRow(TEditorServices &editor, const QString &name, const QString &text)
{
    TPropGridTextRow *row = editor.Design().FindRow(name);
    // A missing row is left alone and reported by the false result.
    if (!row)
        return false;
    row->SetTextString(text);
    return true;
}

QGroupBox *OffsetGroup(QWidget *parent, const QString &caption, QSpinBox *&top, QSpinBox *&left)
{
    auto *group = new QGroupBox(caption, parent);
    auto *grid = new QGridLayout(group);
    // Both edits take 0 to 9999 and get fixed object names.
    const auto spin = [group](const char *name) {
        auto *edit = new QSpinBox(group);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setRange(0, 9999);
        return edit;
    };
    top = spin("ImageTopLocSE");
    left = spin("ImageLeftLocSE");
    grid->addWidget(new QLabel(QObject::tr("Top:"), group), 0, 0);
    grid->addWidget(top, 0, 1);
    grid->addWidget(new QLabel(QObject::tr("Left:"), group), 0, 2);
    grid->addWidget(left, 0, 3);
    return group;
}
