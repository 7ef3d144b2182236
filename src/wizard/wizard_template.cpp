/*
 * Saves the wizard's design to an INI template and reads it back, key by key, through TIniFile.
 * Saving writes every key into a temporary copy of the old template within one
 * BeginUpdate/EndUpdate batch and then renames the copy over the template, so a failed save leaves
 * the old file as it was; the preview bitmap goes beside it through SavePreview. Loading passes
 * each key a default (the current value or a fixed one), converts corners of versionless files
 * from fifths, and reads captions up to the first missing Item key. Whatever the reading does,
 * Load then re-applies the style and shape indices, clears Busy, renders, and rethrows the first
 * error.
 */
#include "wizard/wizard_template.h"

#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "platform/str_to_int.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

namespace {

// Section names shared by saving and loading, so a key is always looked for in the section it was
// written to.
const QString Defaults = QStringLiteral("Defaults");
const QString CaptionsSection = QStringLiteral("Captions");
const QString CaptionSection = QStringLiteral("Caption");
const QString Active = QStringLiteral("Active");

// The profile functions read a value with at most 2047 characters.
constexpr int MaxValueLength = 2047;

// Turns every failed write into a runtime_error. Inside SaveFormatFile that error reaches the
// catch, which deletes the copy and reports the failure. A caller of SaveFormatText gets the
// exception directly.
class TTemplateWriter
{
public:
    explicit TTemplateWriter(TIniFile &ini) : FIni(ini) {}
    void Int(const QString &section, const QString &key, int value)
    {
        Check(FIni.WriteInteger(section, key, value));
    }
    void Bool(const QString &section, const QString &key, bool value)
    {
        Check(FIni.WriteBool(section, key, value));
    }
    void Str(const QString &section, const QString &key, const QString &value)
    {
        Check(FIni.WriteString(section, key, value));
    }
    // Clears the old Item keys before the new list is written. Without this, saving three captions
    // over a template that held five would leave Item3 and Item4 behind, and the loader would read
    // all five back.
    void Erase(const QString &section) { Check(FIni.EraseSection(section)); }

private:
    static void Check(bool ok)
    {
        if (!ok)
            throw std::runtime_error("template not written");
    }
    TIniFile &FIni;
};

// Read-side helpers. Each one hands the caller's default to the ini read, which returns it when
// the key is missing, and trims or filters the value before it reaches the design.
class TTemplateReader
{
public:
    explicit TTemplateReader(const TIniFile &ini) : FIni(ini) {}
    int Int(const QString &section, const QString &key, int def) const
    {
        return FIni.ReadInteger(section, key, def);
    }
    bool Bool(const QString &section, const QString &key, bool def) const
    {
        return FIni.ReadBool(section, key, def);
    }
    QString Str(const QString &section, const QString &key, const QString &def) const
    {
        // Values are cut to MaxValueLength (2047) characters, so a longer stored string comes back
        // shortened.
        return FIni.ReadString(section, key, def).left(MaxValueLength);
    }
    TColor Color(const QString &section, const QString &key, TColor def) const
    {
        // The default is passed as an int and the result goes through CleanColor, whether it was
        // read from the file or fell back to the default.
        return TWizardDesign::CleanColor(Int(section, key, def));
    }
    void Ranged(const QString &section, const QString &key, TRangedInt &value) const
    {
        // The current value is the default, so a missing key keeps it. The result is stored
        // through Set rather than assigned.
        value.Set(Int(section, key, value));
    }
    // A gradient value the direction list cannot hold leaves the layer as it was.
    void Gradient(const QString &section, const QString &key, TManyShape &layer) const
    {
        // Only values from 0 up to gdVerticalTube are taken. For example, -1 or gdVerticalTube + 1
        // keep the layer's current direction instead of producing an enum the list cannot show.
        const int v = Int(section, key, static_cast<int>(layer.FillDirection()));
        if (v >= 0 && v <= static_cast<int>(TFillDirection::gdVerticalTube))
            layer.SetFillDirection(static_cast<TFillDirection>(v));
    }
    // The picture-fill state follows the stored name.
    void ImageName(const QString &key, TManyShape &layer) const
    {
        // A missing key reads as an empty name, which turns the picture fill off. A template
        // without the key therefore clears a picture fill left over from the previous design.
        const QString name = Str(Defaults, key, QString());
        layer.SetImageFilename(name);
        layer.SetCustomFill(!name.isEmpty());
    }

private:
    const TIniFile &FIni;
};

// Widened to 64 bits so that a large stored value times 5 cannot wrap. For example, 4 fifths
// become 20, and 500000000 becomes 2500000000, which SaturateInt then pins to INT32_MAX.
int64_t FifthsToPercent(int value)
{
    return int64_t(value) * 5;
}

// Clamps to the int range instead of truncating, so a product that overflows becomes the largest
// or smallest int and never changes sign.
int SaturateInt(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

} // namespace

TWizardTemplates::TWizardTemplates(TWizardDesign &design, TWizardRenderer &renderer)
    : FDesign(design), FRenderer(renderer)
{
}

// Worked cases: "dir/a.3DB" has suffix "3DB" and gives "dir/a.bmp". "dir/a" has no suffix and
// keeps the whole name, giving "dir/a.bmp". "dir/a." has an empty suffix but ends in a dot, so
// left(size - 0 - 1) drops the dot and again gives "dir/a.bmp".
QString TWizardTemplates::PreviewFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() && !fileName.endsWith(u'.')
                             ? fileName
                             : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + QStringLiteral(".bmp");
}

// Writes every key between BeginUpdate and EndUpdate, so the whole template goes out in one batch.
// Any failed write or a failed EndUpdate throws.
void TWizardTemplates::SaveFormatText(TIniFile &ini)
{
    const TWizardDesign &d = FDesign;
    TTemplateWriter w(ini);
    ini.BeginUpdate();
    const TManyShape &cap = d.ButtonTopShape, &over = d.MouseOverShape, &groove = d.GrooveShape,
                     &base = d.BaseShape;
    // Version 1 marks the corner values as percentages, which tells Load to skip the fifths
    // conversion it applies to files without this key.
    w.Int(Defaults, "ButtonVersion", 1);
    w.Int(Defaults, "ButtonStyle", d.BaseShapeIndex);
    w.Int(Defaults, "CapShapeStyle", d.CapShapeIndex);
    w.Int(Defaults, "Width", d.ButtonWidth);
    w.Int(Defaults, "Height", d.ButtonHeight);
    w.Int(Defaults, "CapInset", d.CapInset);
    w.Int(Defaults, "GlassRefraction", d.GlassRefraction);
    w.Int(Defaults, "BevelDir", d.BevelDir);
    w.Int(Defaults, "BevelDepth", d.ButtonBevel);
    w.Int(Defaults, "ShadowDir", d.ShadowDirection);
    w.Int(Defaults, "ShadowDepth", d.ShadowDepth);
    w.Bool(Defaults, "ShowBase", d.UseBase);
    w.Bool(Defaults, "ShowInset", d.UseInset);
    w.Int(Defaults, "BaseCorners", d.BaseCorners);
    w.Int(Defaults, "CapCorners", d.CapCorners);
    w.Str(Defaults, "CapImageFilename", cap.ImageFilename());
    w.Int(Defaults, "CapFromColor", cap.BackColor());
    w.Int(Defaults, "CapToColor", cap.GradientToColor());
    w.Int(Defaults, "CapGradient", static_cast<int>(cap.FillDirection()));
    w.Int(Defaults, "CapBorderColor", cap.OutlineColor());
    w.Int(Defaults, "CapTubeHighlightVar", cap.Tag());
    w.Int(Defaults, "CapTubePercentagePos", cap.InVectorPercent());
    w.Str(Defaults, "MouseOverImageFilename", over.ImageFilename());
    w.Int(Defaults, "MouseOverFromColor", over.BackColor());
    w.Int(Defaults, "MouseOverToColor", over.GradientToColor());
    w.Int(Defaults, "MouseOverGradient", static_cast<int>(over.FillDirection()));
    w.Int(Defaults, "MouseOverBorderColor", over.OutlineColor());
    w.Int(Defaults, "MouseOverTubeHighlightVar", over.Tag());
    w.Int(Defaults, "MouseOverTubePercentagePos", over.InVectorPercent());
    w.Int(Defaults, "MouseOverCaptionLeftOffset", d.MOLeftOffset);
    w.Int(Defaults, "MouseOverCaptionTopOffset", d.MOTopOffset);
    w.Int(Defaults, "GrooveFromColor", groove.BackColor());
    w.Int(Defaults, "GrooveToColor", groove.GradientToColor());
    w.Int(Defaults, "GrooveGradient", static_cast<int>(groove.FillDirection()));
    w.Str(Defaults, "BaseImageFilename", base.ImageFilename());
    w.Int(Defaults, "BaseFromColor", base.BackColor());
    w.Int(Defaults, "BaseToColor", base.GradientToColor());
    w.Int(Defaults, "BaseGradient", static_cast<int>(base.FillDirection()));
    w.Int(Defaults, "BaseBorderColor", base.OutlineColor());
    w.Int(Defaults, "BaseTubeHighlightVar", base.Tag());
    w.Int(Defaults, "BaseTubePercentagePos", base.InVectorPercent());
    w.Int(Defaults, "BackgroundColor", d.BackgroundColor);
    w.Int(Defaults, "ButtonShadowColor", d.ButtonShadowColor);
    w.Bool(Defaults, "DrawBaseBorder", d.DrawBaseOutline);
    w.Bool(Defaults, "DrawCapBorder", d.DrawCapOutline);
    w.Bool(Defaults, "CreateJavaScript", d.CreateJava);
    // Erasing comes first so that the Item list holds exactly the current captions, numbered from
    // Item0 with no gaps. Load stops at the first gap.
    w.Erase(CaptionsSection);
    for (int i = 0; i < d.Captions.size(); ++i)
        w.Str(CaptionsSection, QStringLiteral("Item") + QString::number(i), d.Captions[i]);
    w.Int(CaptionSection, "Style", static_cast<int>(d.CaptionStyle));
    w.Int(CaptionSection, "ShadowColor", d.CaptionShadowColor);
    w.Int(CaptionSection, "HShadowPos", d.HShadow);
    w.Int(CaptionSection, "VShadowPos", d.VShadow);
    w.Bool(CaptionSection, "BlurShadow", d.BlurShadow);
    w.Int(CaptionSection, "UpperLeftColor", d.ULColor);
    w.Int(CaptionSection, "LowerRightColor", d.LRColor);
    w.Str(Active, "Name", d.FontName);
    w.Int(Active, "Color", d.FontColor);
    w.Int(Active, "MouseoverColor", d.MouseOverFontColor);
    // The design keeps the font size as text; it is stored as an integer.
    w.Int(Active, "Size", StrToInt(d.FontSizeText));
    w.Bool(Active, "Bold", d.Bold);
    w.Bool(Active, "Italics", d.Italic);
    w.Bool(Active, "Underline", d.Underline);
    // Any justification other than left or right is written as "Center", the same value Load falls
    // back to for an unknown string.
    w.Str(Active, "Justify",
          d.Justify == TCaptionJustify::cjLeft    ? QStringLiteral("Left")
          : d.Justify == TCaptionJustify::cjRight ? QStringLiteral("Right")
                                                  : QStringLiteral("Center"));
    // A false result means the batched keys did not reach the target, so the save counts as
    // failed.
    if (!ini.EndUpdate())
        throw std::runtime_error("template not written");
}

QString TWizardTemplates::SaveFormatFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A volume that reports itself read-only is refused with a message, before any file is
    // touched.
    const QStorageInfo storage(info.absolutePath());
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("Cannot save template to a CD-ROM drive. Please use Save Template As and "
                              "choose another location.");
    TWizardDesign &d = FDesign;
    // The keys are written into a copy that replaces the template only when all of them are
    // there, so a failed save leaves the old template whole.
    QString copyName;
    try {
        // An existing template that cannot be written is refused here, before a copy is made, so
        // the rename never replaces a file the user could not have changed.
        if (info.exists() && !info.isWritable())
            throw std::runtime_error("template is read-only");
        {
            // The copy is made in the template's own folder so that the final rename moves it
            // within that folder.
            QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.template-XXXXXX"));
            // The copy must outlive this QTemporaryFile, which is destroyed at the end of the
            // block. From here on, only the catch below deletes it, by name.
            copy.setAutoRemove(false);
            if (!copy.open())
                throw std::runtime_error("no copy");
            copyName = copy.fileName();
            // The old contents are copied first, so sections and keys that this code does not
            // write survive the save.
            if (info.exists()) {
                QFile old(fileName);
                if (!old.open(QIODevice::ReadOnly) || copy.write(old.readAll()) != old.size())
                    throw std::runtime_error("no copy");
            }
            if (!copy.flush())
                throw std::runtime_error("no copy");
            // The copy takes the old template's permissions. A new template gets owner read/write
            // and read for group and others.
            copy.setPermissions(info.exists() ? QFile::permissions(fileName)
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther);
        }
        // The inner block has closed the QTemporaryFile, so the ini now works on a finished copy.
        TIniFile ini(copyName);
        // The preview is written before the text. If SavePreview throws, the save fails and the
        // copy is removed, but a preview that was partly written stays.
        if (SavePreview)
            SavePreview(PreviewFileName(fileName), FRenderer.Preview());
        // The window caption changes even if the save fails further on.
        Caption = QStringLiteral("Calvento - ") + fileName;
        SaveFormatText(ini);
        // Only after every key is in the copy does it replace the template. If the rename fails,
        // the old template is left as it was.
        if (std::rename(QFile::encodeName(copyName).constData(), QFile::encodeName(fileName).constData()) !=
            0)
            throw std::runtime_error("template not replaced");
        // An empty name tells the catch there is no copy left to remove.
        copyName.clear();
    } catch (...) {
        // Removes the half-written copy on any failure: copying, preview, keys or rename.
        if (!copyName.isEmpty())
            QFile::remove(copyName);
        return QStringLiteral("Problem saving template.");
    }
    // The status text and the cleared Modified flag change only when the template was replaced.
    StatusText = fileName + QStringLiteral(" saved.");
    d.Modified = false;
    return {};
}

void TWizardTemplates::LoadFormatFile(const QString &fileName)
{
    // A missing template reads as empty; a name holding something else is refused and changes nothing.
    if (const QFileInfo info(fileName); (info.exists() || info.isSymLink()) && !info.isFile())
        throw std::runtime_error(NotAFileMessage(fileName).toStdString());
    TIniFile ini(fileName);
    Load(ini, fileName);
}

void TWizardTemplates::LoadFormatText(TIniFile &ini)
{
    Load(ini, QString());
}

// fileName is empty for in-memory text. It decides whether the caption, the current template and
// the picture folder are set.
void TWizardTemplates::Load(TIniFile &ini, const QString &fileName)
{
    TWizardDesign &d = FDesign;
    // While Busy is set the renderer's refresh does nothing, so the many setters below cause no
    // rendering part-way through.
    d.Busy = true;
    // Holds the first error so that the clean-up and render after the try always run before it is
    // passed on.
    std::exception_ptr failure;
    try {
        // One read for the whole template, however many captions it holds.
        ini.BeginUpdate();
        if (!fileName.isEmpty())
            Caption = QStringLiteral("Calvento - ") + fileName;
        const TTemplateReader r(ini);
        TManyShape &cap = d.ButtonTopShape, &over = d.MouseOverShape, &groove = d.GrooveShape,
                   &base = d.BaseShape;
        // 2. Sizes and effects
        d.UseBase = r.Bool(Defaults, "ShowBase", d.UseBase);
        d.UseInset = r.Bool(Defaults, "ShowInset", d.UseInset);
        // A file without ButtonVersion reads as version 0, which triggers the fifths conversion
        // further down.
        const int version = r.Int(Defaults, "ButtonVersion", 0);
        d.SetBaseShapeIndex(r.Int(Defaults, "ButtonStyle", 0));
        d.SetCapShapeIndex(r.Int(Defaults, "CapShapeStyle", 0));
        r.Ranged(Defaults, "Height", d.ButtonHeight);
        r.Ranged(Defaults, "Width", d.ButtonWidth);
        r.Ranged(Defaults, "CapInset", d.CapInset);
        r.Ranged(Defaults, "GlassRefraction", d.GlassRefraction);
        r.Ranged(Defaults, "BevelDir", d.BevelDir);
        r.Ranged(Defaults, "BevelDepth", d.ButtonBevel);
        r.Ranged(Defaults, "ShadowDir", d.ShadowDirection);
        r.Ranged(Defaults, "ShadowDepth", d.ShadowDepth);
        r.Ranged(Defaults, "BaseCorners", d.BaseCorners);
        r.Ranged(Defaults, "CapCorners", d.CapCorners);
        d.CreateJava = r.Bool(Defaults, "CreateJavaScript", d.CreateJava);
        // 3. Files without a version keep their corners in fifths.
        if (version == 0) {
            d.BaseCorners.Set(SaturateInt(FifthsToPercent(d.BaseCorners)));
            d.CapCorners.Set(SaturateInt(FifthsToPercent(d.CapCorners)));
        }
        // 4. Cap
        cap.SetBackColor(r.Color(Defaults, "CapFromColor", cap.BackColor()));
        cap.SetGradientToColor(r.Color(Defaults, "CapToColor", cap.GradientToColor()));
        r.Gradient(Defaults, "CapGradient", cap);
        // Tube values default to 0, not to the current layer's values, so a template without them
        // resets them.
        cap.SetTag(r.Int(Defaults, "CapTubeHighlightVar", 0));
        cap.SetInVectorPercent(r.Int(Defaults, "CapTubePercentagePos", 0));
        r.ImageName("CapImageFilename", cap);
        // 5. Mouse-over cap
        r.ImageName("MouseOverImageFilename", over);
        over.SetBackColor(r.Color(Defaults, "MouseOverFromColor", over.BackColor()));
        over.SetGradientToColor(r.Color(Defaults, "MouseOverToColor", over.GradientToColor()));
        r.Gradient(Defaults, "MouseOverGradient", over);
        over.SetTag(r.Int(Defaults, "MouseOverTubeHighlightVar", 0));
        over.SetInVectorPercent(r.Int(Defaults, "MouseOverTubePercentagePos", 0));
        d.MOLeftOffset.Set(r.Int(Defaults, "MouseOverCaptionLeftOffset", 0));
        d.MOTopOffset.Set(r.Int(Defaults, "MouseOverCaptionTopOffset", 0));
        // 6. Groove
        groove.SetBackColor(r.Color(Defaults, "GrooveFromColor", groove.BackColor()));
        groove.SetGradientToColor(r.Color(Defaults, "GrooveToColor", groove.GradientToColor()));
        r.Gradient(Defaults, "GrooveGradient", groove);
        // 7. Base
        r.ImageName("BaseImageFilename", base);
        base.SetBackColor(r.Color(Defaults, "BaseFromColor", base.BackColor()));
        base.SetGradientToColor(r.Color(Defaults, "BaseToColor", base.GradientToColor()));
        r.Gradient(Defaults, "BaseGradient", base);
        base.SetTag(r.Int(Defaults, "BaseTubeHighlightVar", 0));
        base.SetInVectorPercent(r.Int(Defaults, "BaseTubePercentagePos", 0));
        // 8. Colours and outlines
        d.BackgroundColor = r.Color(Defaults, "BackgroundColor", clWhite);
        d.ButtonShadowColor = r.Color(Defaults, "ButtonShadowColor", clGray);
        d.CapOutlineColor = r.Color(Defaults, "CapBorderColor", clBlack);
        d.BaseOutlineColor = r.Color(Defaults, "BaseBorderColor", clBlack);
        d.DrawBaseOutline = r.Bool(Defaults, "DrawBaseBorder", true);
        d.DrawCapOutline = r.Bool(Defaults, "DrawCapBorder", true);
        // 9. Captions, blank lines included, up to the first missing key.
        d.Captions.clear();
        // Loading is stopped by the first missing key, not the first empty value. Blank captions
        // are kept, and Item0, Item1, Item3 load as two captions.
        for (int i = 0;; ++i) {
            const QString key = QStringLiteral("Item") + QString::number(i);
            if (!ini.ValueExists(CaptionsSection, key))
                break;
            d.Captions << r.Str(CaptionsSection, key, QString());
        }
        // 10. Caption style
        const int style = r.Int(CaptionSection, "Style", static_cast<int>(d.CaptionStyle));
        // Only styles 0 to 3 are taken. Any other number keeps the current style.
        if (style >= 0 && style <= 3)
            d.CaptionStyle = static_cast<TCaptionStyle>(style);
        d.CaptionShadowColor = r.Color(CaptionSection, "ShadowColor", d.CaptionShadowColor);
        r.Ranged(CaptionSection, "HShadowPos", d.HShadow);
        r.Ranged(CaptionSection, "VShadowPos", d.VShadow);
        d.BlurShadow = r.Bool(CaptionSection, "BlurShadow", d.BlurShadow);
        d.ULColor = r.Color(CaptionSection, "UpperLeftColor", d.ULColor);
        d.LRColor = r.Color(CaptionSection, "LowerRightColor", d.LRColor);
        // 11. Font
        d.FontName = r.Str(Active, "Name", QStringLiteral("Arial"));
        d.FontColor = r.Color(Active, "Color", clBlack);
        d.MouseOverFontColor = r.Color(Active, "MouseoverColor", clBlack);
        // The size goes text to number to text, so a missing key gives "12".
        d.FontSizeText = QString::number(r.Int(Active, "Size", 12));
        d.Bold = r.Bool(Active, "Bold", false);
        d.Italic = r.Bool(Active, "Italics", false);
        d.Underline = r.Bool(Active, "Underline", false);
        const QString justify = r.Str(Active, "Justify", QString());
        // Any string other than "Left" or "Right", including a missing key, centres the caption.
        d.Justify = justify == QLatin1String("Left")    ? TCaptionJustify::cjLeft
                    : justify == QLatin1String("Right") ? TCaptionJustify::cjRight
                                                        : TCaptionJustify::cjCenter;
        // 12.
        ini.EndUpdate();
        // Set only when the whole read succeeded, since an exception skips this line.
        if (!fileName.isEmpty())
            TemplateFileName = fileName;
    } catch (...) {
        failure = std::current_exception();
    }
    // 13. Whatever the reading did, the design is made whole and rendered.
    FRenderer.Style_CbxChange();
    // The stored indices are applied again, now that every key is in. A negative index is skipped.
    if (d.BaseShapeIndex >= 0)
        d.SetBaseShapeIndex(d.BaseShapeIndex);
    if (d.CapShapeIndex >= 0)
        d.SetCapShapeIndex(d.CapShapeIndex);
    // Busy must be cleared before RenderBtnClick, or the refresh would do nothing.
    d.Busy = false;
    // Relative picture-fill names are then looked for first beside this template. In-memory text
    // gets no folder.
    FRenderer.TemplateFolder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    try {
        // A rendering error is kept only when the reading succeeded, so the error passed on is
        // always the first one.
        FRenderer.RenderBtnClick();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Cleared even when an error follows: the design now shows the loaded template, complete or
    // not.
    d.Modified = false;
    if (failure)
        std::rethrow_exception(failure);
}
