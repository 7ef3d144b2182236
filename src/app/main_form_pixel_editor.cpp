/*
 * Opens the pixel editor on the selected picture and takes its edits back. BeginEditSelectedImage
 * edits an image object's picture, or the button base's image when the base has a brush-image
 * surface, and shows the preview only after the modal editor closes. CopyPictureToSelectedImage is
 * the write-back path. It sets the picture, resizes the control to the picture's size at the same
 * position, moves the sizer handles, refreshes the inspector and readouts, and marks the template
 * as changed.
 */
#include "app/main_form.h"

#include "widgets/control_sizer.h"
#include "editor/pixel_editor_form.h"
#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/dialog_runner.h"

#include <utility>

void TForm1::BeginEditSelectedImage()
{
    TGraphicControl *selected = TextSizerControl();
    const TBitmap *picture = nullptr;
    if (auto *image = dynamic_cast<TImage *>(selected))
        picture = &image->Picture();
    else if (selected == &ButtonBase() && ButtonBase().SurfaceType() == TSurfaceType::stBrushImage)
        picture = &std::as_const(ButtonBase()).Image();
    if (!picture)
        return;
    TPixelEditorForm editor(*this, this);
    editor.BeginEdit(*picture);
    TDialogRunner::Run(editor);
    // The editor's write-backs compose nothing while it is open; the preview shows them once it closed.
    ShowChangeInPreview();
}

void TForm1::CopyPictureToSelectedImage(const TBitmap &picture)
{
    TGraphicControl *selected = TextSizerControl();
    auto *image = dynamic_cast<TImage *>(selected);
    if (image)
        image->SetPicture(&picture);
    else if (selected == &ButtonBase())
        ButtonBase().SetImage(&picture);
    else
        return;
    // The control keeps its top-left corner and takes the picture's size, for example 120x40.
    selected->SetBounds(selected->Left(), selected->Top(), picture.Width(), picture.Height());
    if (TControlSizer *sizer = TextSizer())
        sizer->RepositionHandles();
    CopyImageFromTImageToInspectorRow(*selected);
    FTemplateModified = true;
    ReloadReadouts();
}
