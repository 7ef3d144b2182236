#include "main_form_fixture.h"

#include "platform/control_surface.h"
#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The bits per pixel a BMP file's info header gives.
int BmpBits(const QByteArray &bytes)
{
    return bytes.size() > 29 ? uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8 : -1;
}

class PictureSourcesTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Start();
        Form->PageControl1()->setCurrentIndex(0);
        Form->SetTemplateModified(false);
        Messages.clear();
    }
    TPropGridTextRow *Base(const char *name) { return Form->Design().BaseGrid()->RowByName(name); }
    void SetBase(const char *name, const char *text) { Base(name)->SetTextString(text); }
    // A picture file of the size and colour made by the image library.
    QString PictureFile(const QString &name, int w, int h, QColor color, QImage::Format format)
    {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(color);
        if (format == QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_Indexed8);
        const QString file = Dir.filePath(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    TImage *AddImage(int w, int h)
    {
        Form->PageControl1()->setCurrentIndex(1);
        Form->PreloadedImage() = TBitmap(w, h);
        QString name;
        Form->AddImageToCurrentFrame(1, true, name);
        return Form->BackgroundScrollBox()->Surface().FindComponentAs<TImage>(name);
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(PictureSourcesTest, FileIntoTheBaseMakesARectangleWithoutBevelAndKeepsTheFillStyle)
{
    const QString file = PictureFile("red.png", 6, 4, Qt::red, QImage::Format_RGB888);
    for (const bool plasma : {false, true}) {
        SCOPED_TRACE(plasma);
        SetBase("Btn_Shape", "Ellipse");
        SetBase("Btn_Bevel_LightingDirection", "Upper Left");
        SetBase("Btn_Fill_Style", "Solid");
        Form->SetTemplateModified(false);
        Form->SetLoadingPlasmaFill(plasma);
        ASSERT_TRUE(Form->LoadImageFromDrive(Form->ButtonBase(), file));
        Form->SetLoadingPlasmaFill(false);
        EXPECT_EQ(Base("Btn_Shape")->TextString(), plasma ? "Ellipse" : "Rectangle");
        EXPECT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), plasma ? "Upper Left" : "None");
        EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), "Solid");
        EXPECT_EQ(BmpBits(Base("Btn_Fill_Image")->Text()), 24);
        EXPECT_EQ(Form->ButtonBase().Image().Width(), 6);
        EXPECT_TRUE(Form->TemplateModified());
    }
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PictureSourcesTest, PcxMadeByImageMagickLoadsIntoTheBaseAndAnImage)
{
    const QString file = Dir.filePath("green.PCX");
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {"-size", "5x3", "xc:#00FF00", "-type", "TrueColor",
                                                     file}),
              0);
    ASSERT_TRUE(Form->LoadImageFromDrive(Form->ButtonBase(), file));
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 5);
    EXPECT_EQ(Form->ButtonBase().Image().Height(), 3);
    EXPECT_EQ(Form->ButtonBase().Image().GetPixel(2, 1), 0x00FF00);

    TImage *image = AddImage(2, 2);
    ASSERT_TRUE(image);
    ASSERT_TRUE(Form->LoadImageFromDrive(*image, file));
    EXPECT_EQ(image->Width(), 5);
    EXPECT_EQ(image->Height(), 3);
    const QString row = RowNameFromControlName(image->Name()) + "_Image";
    EXPECT_EQ(BmpBits(Form->Design().FindRow(row)->Text()), 24);
}

TEST_F(PictureSourcesTest, UnreadableFileSaysSoAndChangesNothing)
{
    const QString file = Dir.filePath("broken.png");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n not really a picture");
    }
    SetBase("Btn_Shape", "Ellipse");
    const QByteArray before = Base("Btn_Fill_Image")->Text();
    EXPECT_FALSE(Form->LoadImageFromDrive(Form->ButtonBase(), file));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("broken.png")) << Messages[0].toStdString();
    EXPECT_EQ(Base("Btn_Fill_Image")->Text(), before);
    EXPECT_EQ(Base("Btn_Shape")->TextString(), "Ellipse");
    EXPECT_FALSE(Form->TemplateModified());

    // Another control than an image or the base takes nothing and asks nothing.
    TManyShape other;
    Messages.clear();
    EXPECT_FALSE(Form->LoadImageFromDrive(other, PictureFile("ok.png", 2, 2, Qt::red, QImage::Format_RGB888)));
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PictureSourcesTest, HandedOverPictureOnTheBaseAsksToFlattenUnlessTheFillIsAPicture)
{
    struct Case
    {
        const char *FillStyle;
        QMessageBox::StandardButton Answer;
        bool Asked;
        bool Flattened;
    };
    for (const Case &c : {Case{"Solid", QMessageBox::Yes, true, true}, Case{"Gradient", QMessageBox::No, true, false},
                          Case{"graphic", QMessageBox::Yes, false, false}}) {
        SCOPED_TRACE(c.FillStyle);
        SetBase("Btn_Fill_Style", c.FillStyle);
        SetBase("Btn_Shape", "Ellipse");
        SetBase("Btn_Outline_Draw", "True");
        SetBase("Btn_Shadow_Direction", "Lower Right");
        SetBase("Btn_Bevel_LightingDirection", "Upper Left");
        SetBase("Btn_Width", "100");
        SetBase("Btn_Height", "40");
        Form->FormatButtonBase(false);
        Messages.clear();
        Answer = [&](const QString &) { return int(c.Answer); };
        TBitmap picture(7, 5, TPixelFormat::pf8bit);
        Form->PreloadedImage() = picture;
        Form->LoadImageFromPreloadedImage(Form->ButtonBase());
        EXPECT_EQ(Messages, c.Asked ? QStringList{"Flatten button features so that image is now the button?"}
                                    : QStringList{});
        EXPECT_EQ(BmpBits(Base("Btn_Fill_Image")->Text()), 24);
        EXPECT_EQ(Form->ButtonBase().Image().Width(), 7);
        EXPECT_EQ(Base("Btn_Width")->TextString(), c.Flattened ? "7" : "100");
        EXPECT_EQ(Base("Btn_Height")->TextString(), c.Flattened ? "5" : "40");
        EXPECT_EQ(Form->ButtonBase().Width(), c.Flattened ? 7 : 100);
        EXPECT_EQ(Base("Btn_Shape")->TextString(), c.Flattened ? "Rectangle" : "Ellipse");
        EXPECT_EQ(Base("Btn_Outline_Draw")->TextString(), c.Flattened ? "False" : "True");
        EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), c.Flattened ? "Graphic" : c.FillStyle);
        EXPECT_EQ(Base("Btn_Shadow_Direction")->TextString(), c.Flattened ? "None" : "Lower Right");
        EXPECT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), c.Flattened ? "None" : "Upper Left");
    }
}

TEST_F(PictureSourcesTest, ImageObjectTakesAnEightBitFileAsTwentyFourBitsAtItsSize)
{
    TImage *image = AddImage(3, 3);
    ASSERT_TRUE(image);
    image->SetVisible(false);
    Form->SetTemplateModified(false);
    const QString file = PictureFile("gray.bmp", 9, 4, QColor(0x40, 0x40, 0x40), QImage::Format_Indexed8);
    ASSERT_TRUE(Form->LoadImageFromDrive(*image, file));
    EXPECT_EQ(image->Width(), 9);
    EXPECT_EQ(image->Height(), 4);
    EXPECT_TRUE(image->Visible());
    EXPECT_TRUE(Form->TemplateModified());
    const QByteArray row = Form->Design().FindRow(RowNameFromControlName(image->Name()) + "_Image")->Text();
    EXPECT_EQ(BmpBits(row), 24);
}

TEST_F(PictureSourcesTest, LoadImageFindsTheImageOfTheFocusedRowsObject)
{
    TImage *image = AddImage(3, 3);
    ASSERT_TRUE(image);
    const QString file = PictureFile("blue.png", 8, 6, Qt::blue, QImage::Format_RGB888);
    OnDialog = [&](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), "OpenPictorDialog1");
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    TPropGrid *grid = Form->GetActiveObjectInspector();
    const QString prefix = RowNameFromControlName(image->Name());
    // Any row of the object will do: its parent row names the object.
    grid->SetFocusedNode(Form->Design().FindRow(prefix + "_Left"));
    Form->LoadImagePopClick();
    EXPECT_EQ(image->Width(), 8);
    EXPECT_EQ(image->Height(), 6);
    // The object's category row has no parent: nothing is asked.
    Dialogs.clear();
    grid->SetFocusedNode(Form->Design().FindRow(prefix));
    Form->LoadImagePopClick();
    EXPECT_TRUE(Dialogs.isEmpty());
    // "Load Picture..." loads into the selected object.
    const QString other = PictureFile("small.png", 2, 5, Qt::blue, QImage::Format_RGB888);
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(other);
        return int(QDialog::Accepted);
    };
    Form->SelectObject(image);
    Form->LoadPicturePopClick();
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 5);
}
