#pragma once

#include "animation/gui/animate_object_form.h"
#include "animation/gui/frame_splitter_form.h"
#include "editor/object_options_form.h"
#include "editor/object_position_form.h"
#include "editor/pixel_editor_form.h"
#include "web/template_form.h"
#include "widgets/screen_shot_form.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class TEditorServices;
class TPictor;

// Windows that the program creates once at start and keeps until it ends, in the order the main
// routine creates them. Those not built out yet are bare windows with the right class and name, so
// that placement, visibility and the start-up order already work.

// The tool window that shows the composed final image.
class TPreviewImageForm : public QWidget
{
    Q_OBJECT
public:
    TPreviewImageForm(TEditorServices &editor, QWidget *parent = nullptr);
    TEditorServices &Editor() const { return FEditor; }
    // A copy of the final image, put here by each composition while the window is shown.
    TPictor *PreviewImage = nullptr;

private:
    TEditorServices &FEditor;
};

// The long-lived windows, as the main form reaches them (null when not created or gone). Each is
// given the editor services when it is created.
struct TLongLivedForms
{
    QPointer<TTemplateForm> TemplateForm;
    QPointer<TPixelEditorForm> PixelEditorForm;
    QPointer<TAnimateObjectForm> AnimateObjectForm;
    QPointer<TScreenShotForm> ScreenShotForm;
    QPointer<TFrameSplitterForm> FrameSplitterForm;
    QPointer<TObjectOptionsForm> ObjectOptionsForm;
    QPointer<TObjectPositionForm> ObjectPositionForm;
    QPointer<TPreviewImageForm> PreviewImageForm;
};
