// Button templates: any bytes must load into a design whose every value lies in its control's range,
// render without harm, and save and load again to the same design. The template's text is held in
// memory under the rules of a settings file (whose tests hold it to the file's): through files on
// disk, every input cost a file written and a copy of it made, synced and renamed.

#include "fuzz_check.h"

#include "platform/ini_file.h"
#include "wizard/wizard_design.h"
#include "wizard/wizard_renderer.h"
#include "wizard/wizard_template.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Measuring caption text needs an application object; the fuzzer has none of its own.
void NeedApplication()
{
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_wizard_template";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

void CheckRanges(const TWizardDesign &d)
{
    for (const TRangedInt *v : {&d.ButtonWidth, &d.ButtonHeight, &d.CapInset, &d.GlassRefraction, &d.BevelDir,
                                &d.ButtonBevel, &d.ShadowDirection, &d.ShadowDepth, &d.BaseCorners,
                                &d.CapCorners, &d.MOLeftOffset, &d.MOTopOffset, &d.HShadow, &d.VShadow})
        FUZZ_CHECK(v->Value() >= v->Min() && v->Value() <= v->Max());
    FUZZ_CHECK(d.BaseShapeIndex >= -1 && d.BaseShapeIndex < TWizardDesign::ShapeItemCount);
    FUZZ_CHECK(d.CapShapeIndex >= -1 && d.CapShapeIndex < TWizardDesign::ShapeItemCount);
    for (const TManyShape *layer : {&d.BaseShape, &d.GrooveShape, &d.ButtonTopShape, &d.MouseOverShape}) {
        FUZZ_CHECK(static_cast<int>(layer->FillDirection()) >= 0 &&
                   layer->FillDirection() <= TFillDirection::gdVerticalTube);
        FUZZ_CHECK(layer->InVectorPercent() >= 0 && layer->InVectorPercent() <= 100);
    }
    FUZZ_CHECK(!d.Busy);
    FUZZ_CHECK(!d.Modified);
}

struct TWizard
{
    TWizardDesign Design;
    TWizardRenderer Renderer{Design};
    TWizardTemplates Templates{Design, Renderer};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NeedApplication();
    TIniFile input(TIniFile::TInMemory{QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))});
    TWizard a;
    a.Templates.LoadFormatText(input); // nothing a template holds can fail the reading or the rendering
    CheckRanges(a.Design);
    const TBitmap &picture = a.Renderer.Preview();
    FUZZ_CHECK(picture.Width() >= 1 && picture.Width() <= 1001 && picture.Height() >= 1 &&
               picture.Height() <= 251);

    TIniFile copy(TIniFile::TInMemory{});
    a.Templates.SaveFormatText(copy);
    TWizard b;
    b.Templates.LoadFormatText(copy);
    const TWizardDesign &x = a.Design, &y = b.Design;
    FUZZ_CHECK(y.ButtonWidth.Value() == x.ButtonWidth.Value() &&
               y.ButtonHeight.Value() == x.ButtonHeight.Value());
    FUZZ_CHECK(y.BaseCorners.Value() == x.BaseCorners.Value() &&
               y.CapCorners.Value() == x.CapCorners.Value());
    FUZZ_CHECK(y.BaseShapeIndex == x.BaseShapeIndex && y.CapShapeIndex == x.CapShapeIndex);
    FUZZ_CHECK(y.Captions == x.Captions);
    FUZZ_CHECK(y.FontName == x.FontName && y.FontSizeText == x.FontSizeText);
    FUZZ_CHECK(y.ButtonTopShape.ImageFilename() == x.ButtonTopShape.ImageFilename());
    FUZZ_CHECK(y.BaseShape.BackColor() == x.BaseShape.BackColor());
    // What was saved draws the same button.
    FUZZ_CHECK(b.Renderer.Preview().ToImage() == picture.ToImage());
    return 0;
}
