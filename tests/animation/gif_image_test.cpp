#include "gif_test_util.h"
#include "peak_cost.h"

#include "animation/gif_painter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <random>

namespace {

// A device over bytes that can seek but is no buffer in memory: the reader takes the frames' data
// through reads from it, as from a large file.
class TReadOnlyDevice : public QIODevice
{
public:
    explicit TReadOnlyDevice(QByteArray bytes) : FBytes(std::move(bytes)) { open(ReadOnly | Unbuffered); }
    qint64 size() const override { return FBytes.size(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::clamp<qint64>(FBytes.size() - pos(), 0, max);
        std::memcpy(data, FBytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FBytes;
};

// A buffer holding the bytes of a file each turned over: what it reads is the file.
class TInvertingBuffer : public QBuffer
{
public:
    explicit TInvertingBuffer(const QByteArray &file)
    {
        QByteArray inverted = file;
        for (char &c : inverted)
            c = char(~c);
        setData(inverted);
        open(ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = QBuffer::readData(data, max);
        for (qint64 i = 0; i < n; ++i)
            data[i] = char(~data[i]);
        return n;
    }
};

// Three frames on a 40 x 30 screen: a full one that clears to the background, a transparent one
// that restores what was under it, an interlaced one with its own table and a comment.
std::unique_ptr<TGIFImage> MakeAnimation()
{
    auto image = std::make_unique<TGIFImage>();
    for (const int32_t c : {0x000000, 0x0000FF, 0x00FF00, 0xFF0000})
        image->GlobalColorMap().Add(c);

    TGIFSubImage *f0 =
        AddIndexedFrame(*image, 0, 0, 40, 30, [](int x, int y) { return (x / 5 + y / 5) % 4; });
    f0->AddExtension<TGIFAppExtNSLoop>()->SetLoops(0);
    auto *g0 = f0->AddExtension<TGIFGraphicControlExtension>();
    g0->SetDelay(10);
    g0->SetDisposal(2);

    TGIFSubImage *f1 = AddIndexedFrame(*image, 5, 5, 10, 10, [](int x, int y) { return (x + y) % 3; });
    auto *g1 = f1->AddExtension<TGIFGraphicControlExtension>();
    g1->SetDelay(20);
    g1->SetDisposal(3);
    g1->SetTransparent(true);
    g1->SetTransparentColorIndex(0);

    TGIFSubImage *f2 = AddIndexedFrame(*image, 20, 15, 12, 9, [](int x, int y) { return (x * y) % 2; });
    f2->ColorMap().Add(0x00FFFF);
    f2->ColorMap().Add(0xFF00FF);
    f2->AddExtension<TGIFCommentExtension>()->Comment = {"third frame"};
    f2->AddExtension<TGIFGraphicControlExtension>()->SetDelay(30);
    return image;
}

QByteArray OneFrameGif(int screenW, int screenH, int left, int top, int w, int h, bool interlaced = false)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0x000000);
    image.GlobalColorMap().Add(0xFFFFFF);
    TGIFSubImage *f = AddIndexedFrame(image, left, top, w, h, [](int x, int y) { return (x + y) & 1; });
    f->SetInterlaced(interlaced);
    image.Header().SetWidth(screenW);
    image.Header().SetHeight(screenH);
    return SaveGif(image);
}

// Offset of the frame's first byte (its first extension or its descriptor) in a file that holds
// only global blocks before it.
qsizetype FirstFrameOffset(const QByteArray &gif)
{
    const uint8_t packed = uint8_t(gif[10]);
    return 13 + (packed & 0x80 ? 3 * (2 << (packed & 7)) : 0);
}

} // namespace

TEST(GIFImage, RoundTripKeepsFramesExtensionsAndBytes)
{
    auto image = MakeAnimation();
    const QByteArray bytes = SaveGif(*image);
    ASSERT_TRUE(bytes.startsWith("GIF89a"));
    // The looping block as browsers expect it, then frame 0's control extension.
    const QByteArray loop =
        QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("030100000021f904");
    EXPECT_EQ(bytes.mid(FirstFrameOffset(bytes), loop.size()), loop);
    EXPECT_TRUE(bytes.endsWith(';'));

    TGIFImage back;
    TWarnings warnings;
    warnings.Attach(back);
    LoadGif(back, bytes);
    EXPECT_TRUE(warnings.Messages.isEmpty()) << warnings.Messages.join("; ").toStdString();
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(back.Height(), 30);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Images(i).BoundsRect(), image->Images(i).BoundsRect());
        EXPECT_EQ(back.Images(i).Data(), image->Images(i).Data()) << i;
        EXPECT_EQ(back.Images(i).Extensions().size(), image->Images(i).Extensions().size());
    }
    EXPECT_TRUE(back.Images(1).Transparent());
    EXPECT_EQ(back.Images(1).GraphicControlExtension()->Disposal(), 3);
    EXPECT_EQ(back.Images(0).GraphicControlExtension()->Disposal(), 2);
    EXPECT_EQ(back.Images(2).ColorMap().Count(), 2);
    EXPECT_EQ(SaveGif(back), bytes);

    const QString path = AnimationSamples() + "three_frames_disposal_2_3.gif";
    image->SaveToFile(path);
    // ImageMagick plays it: 3 frames of the whole screen.
    EXPECT_EQ(CoalescedFrames(path).size(), 3 * 40 * 30 * 4);
    int exit = -1;
    RunTool("/usr/bin/gifsicle", {"--info", path}, &exit);
    EXPECT_EQ(exit, 0);
}

TEST(GIFImage, FilesAreReplacedOnlyByWholeSaves)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/gif_file_saves/");
    QDir().mkpath(folder);
    const QString path = folder + "kept.gif";
    QFile::remove(path);
    auto image = MakeAnimation();
    image->SaveToFile(path);
    const auto bytesOf = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray saved = bytesOf(path);
    EXPECT_EQ(saved, SaveGif(*image));

    // A save that fails half-way (an empty image has no version to write) keeps the old file.
    TGIFImage empty;
    EXPECT_THROW(empty.SaveToFile(path), GIFException);
    EXPECT_EQ(bytesOf(path), saved);
    try {
        image->SaveToFile(folder + "no such folder/a.gif");
        ADD_FAILURE();
    } catch (const GIFException &e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot create file")) << e.Message().toStdString();
    }

    TGIFImage back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Count(), 3);
    EXPECT_THROW(back.LoadFromFile(folder + "missing.gif"), GIFException);

    // A single block goes through the same file handling.
    const QString comment = folder + "comment.bin";
    image->Images(2).Extensions().front()->SaveToFile(comment);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image->Images(2).Extensions().front()->SaveToStream(buffer);
    EXPECT_EQ(bytesOf(comment), buffer.data());
}

TEST(GIFImage, VersionFollowsWhatTheFramesNeed)
{
    TGIFImage empty;
    try {
        SaveGif(empty);
        FAIL();
    } catch (const GIFException &e) {
        EXPECT_EQ(e.Message(), "Unsupported GIF version");
    }

    TGIFImage plain;
    plain.GlobalColorMap().Add(0);
    AddIndexedFrame(plain, 0, 0, 2, 2, [](int, int) { return 0; });
    EXPECT_TRUE(SaveGif(plain).startsWith("GIF87a"));
    plain.Images(0).AddExtension<TGIFCommentExtension>()->Comment = {"x"};
    EXPECT_TRUE(SaveGif(plain).startsWith("GIF89a"));

    // One background colour and no local tables: a table of 2 entries, the second zero.
    TGIFImage background;
    background.SetBackgroundColor(0x123456);
    AddIndexedFrame(background, 0, 0, 1, 1, [](int, int) { return 0; });
    const QByteArray bytes = SaveGif(background);
    EXPECT_EQ(uint8_t(bytes[10]) & 0x87, 0x80);
    EXPECT_EQ(bytes.mid(13, 6), QByteArray::fromHex("563412000000"));
    EXPECT_EQ(background.BackgroundColor(), 0x123456);
}

TEST(GIFImage, CoderFramesTheLzwData)
{
    // Two colours still use minimum code size 2; one pixel is Clear, the pixel, End.
    TGIFImage image;
    image.GlobalColorMap().Add(0);
    image.GlobalColorMap().Add(0xFFFFFF);
    AddIndexedFrame(image, 0, 0, 1, 1, [](int, int) { return 1; });
    const QByteArray bytes = SaveGif(image);
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("02024c01003b"))) << bytes.toHex().toStdString();

    // Noise: codes pass 4096 so the table is cleared; sub-blocks are 255 bytes but the last.
    TGIFImage noise;
    for (int i = 0; i < 256; ++i)
        noise.GlobalColorMap().Add(i * 0x010101);
    std::mt19937 random(7);
    AddIndexedFrame(noise, 0, 0, 150, 120, [&](int, int) { return int(random() % 256); });
    const QByteArray coded = SaveGif(noise);
    qsizetype at = FirstFrameOffset(coded) + 10;
    ASSERT_EQ(uint8_t(coded[at++]), 8);
    int blocks = 0;
    while (uint8_t(coded[at]) == 255) {
        at += 256;
        ++blocks;
    }
    EXPECT_GT(blocks, 60);
    EXPECT_GT(uint8_t(coded[at]), 0);
    at += uint8_t(coded[at]) + 1;
    EXPECT_EQ(coded.mid(at), QByteArray::fromHex("003b"));

    TGIFImage back;
    LoadGif(back, coded);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Images(0).Data(), noise.Images(0).Data());
    const QString path = AnimationSamples() + "noise_256_colours.gif";
    WriteFile(path, coded);
    const QByteArray rgba = CoalescedFrames(path);
    ASSERT_EQ(rgba.size(), 150 * 120 * 4);
    for (int p = 0; p < 150 * 120; p += 97)
        EXPECT_EQ(uint8_t(rgba[4 * p]), noise.Images(0).Data()[size_t(p)]) << p;

    // A pixel outside the table cannot be written.
    TGIFImage bad;
    bad.GlobalColorMap().Add(0);
    bad.GlobalColorMap().Add(1);
    TGIFSubImage *f = AddIndexedFrame(bad, 0, 0, 2, 1, [](int x, int) { return x; });
    f->ColorMap().Add(0);
    f->ColorMap().Add(1);
    f->ColorMap().Add(2);
    f->SetPixels(1, 0, 3);
    EXPECT_THROW(SaveGif(bad), GIFException);
}

TEST(GIFImage, InterlacedFramesOfOneToNineRows)
{
    for (int h = 1; h <= 9; ++h) {
        const QByteArray bytes = OneFrameGif(5, h, 0, 0, 5, h, true);
        TGIFImage image;
        LoadGif(image, bytes);
        ASSERT_EQ(image.Count(), 1);
        EXPECT_TRUE(image.Images(0).Interlaced());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(image.Images(0).Pixels(x, y), (x + y) & 1) << h << " " << x << "," << y;
        const QString path = AnimationSamples() + QStringLiteral("interlaced_%1_rows.gif").arg(h);
        WriteFile(path, bytes);
        const QByteArray rgba = CoalescedFrames(path);
        ASSERT_EQ(rgba.size(), 5 * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(uint8_t(rgba[4 * (y * 5 + x)]), (x + y) & 1 ? 255 : 0) << h;
    }
    // A frame with its own table is written non-interlaced.
    TGIFImage local;
    TGIFSubImage *f = AddIndexedFrame(local, 0, 0, 3, 3, [](int, int) { return 0; });
    f->ColorMap().Add(0);
    f->SetInterlaced(true);
    SaveGif(local);
    EXPECT_FALSE(f->Interlaced());
}

TEST(GIFImage, TruncatedAtEveryByte)
{
    auto image = MakeAnimation();
    const QByteArray bytes = SaveGif(*image);
    // Where each frame's blocks end.
    std::vector<qsizetype> ends;
    qsizetype at = FirstFrameOffset(bytes);
    for (int i = 0; i < image->Count(); ++i) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        image->Images(i).SaveToStream(b);
        at += b.data().size();
        ends.push_back(at);
    }
    ASSERT_EQ(ends.back() + 1, bytes.size());

    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TGIFImage cut;
        TWarnings warnings;
        warnings.Attach(cut);
        bool raised = false;
        try {
            LoadGif(cut, bytes.left(n));
        } catch (const GIFException &) {
            raised = true;
        }
        int whole = 0;
        while (whole < int(ends.size()) && ends[size_t(whole)] <= n)
            ++whole;
        ASSERT_GE(cut.Count(), whole) << n;
        for (int i = 0; i < whole; ++i)
            ASSERT_EQ(cut.Images(i).Data(), image->Images(i).Data()) << n << " frame " << i;
        if (n >= ends.back()) {
            EXPECT_FALSE(raised);
            EXPECT_FALSE(warnings.Messages.contains("Invalid Image trailer"));
        }
        // Whatever was read can be shown.
        if (!cut.Empty())
            cut.GetBitmap();
        // Read through a device that is not in memory, it comes in the same, cut blocks included.
        TGIFImage read;
        TWarnings readWarnings;
        readWarnings.Attach(read);
        TReadOnlyDevice device(bytes.left(n));
        bool readRaised = false;
        try {
            read.LoadFromStream(device);
        } catch (const GIFException &) {
            readRaised = true;
        }
        ASSERT_EQ(readRaised, raised) << n;
        ASSERT_EQ(read.Count(), cut.Count()) << n;
        for (int i = 0; i < cut.Count(); ++i)
            ASSERT_EQ(read.Images(i).Data(), cut.Images(i).Data()) << n << " frame " << i;
        ASSERT_EQ(readWarnings.Messages, warnings.Messages) << n;
    }
}

TEST(GIFImage, ReadThroughWhatABufferReads)
{
    // The frames' data is taken from a buffer's bytes in place, but only from a plain one.
    auto image = MakeAnimation();
    TInvertingBuffer buffer(SaveGif(*image));
    TGIFImage back;
    back.LoadFromStream(buffer);
    ASSERT_EQ(back.Count(), image->Count());
    for (int i = 0; i < image->Count(); ++i)
        EXPECT_EQ(back.Images(i).Data(), image->Images(i).Data()) << i;
}

TEST(GIFImage, DescriptorsOfZeroSizeAndPastTheScreen)
{
    // Width and height 0 take the logical screen's size.
    QByteArray zero = OneFrameGif(6, 4, 0, 0, 1, 1);
    const qsizetype d = FirstFrameOffset(zero);
    zero[d + 5] = 0;
    zero[d + 7] = 0;
    TGIFImage image;
    TWarnings warnings;
    warnings.Attach(image);
    LoadGif(image, zero);
    ASSERT_EQ(image.Count(), 1);
    EXPECT_EQ(image.Images(0).Width(), 6);
    EXPECT_EQ(image.Images(0).Height(), 4);
    EXPECT_TRUE(warnings.Messages.contains("Image exceeds Logical Screen size"));

    // A frame reaching past the screen keeps its descriptor and the screen its size.
    const QByteArray past = OneFrameGif(4, 4, 3, 2, 5, 6);
    TGIFImage wide;
    LoadGif(wide, past);
    ASSERT_EQ(wide.Count(), 1);
    EXPECT_EQ(wide.Images(0).BoundsRect(), Rect(3, 2, 8, 8));
    EXPECT_EQ(wide.Width(), 4);
    EXPECT_EQ(SaveGif(wide), past);
    TBitmap *composite = wide.GetBitmap();
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->Width(), 4);
    EXPECT_EQ(composite->GetPixel(3, 2), 0x000000);
}

TEST(GIFImage, CommentsAndUnknownBlocksRoundTripByteForByte)
{
    const QByteArray plain = OneFrameGif(3, 3, 0, 0, 3, 3);
    const qsizetype d = FirstFrameOffset(plain);
    QByteArray comment = QByteArray::fromHex("21fe");
    const QByteArray longLine(300, 'c');
    comment += char(255) + longLine.left(255) + char(45) + longLine.mid(255) + char(0);
    const QByteArray unknown = QByteArray::fromHex("21ff0b") + "XMP DataXMP" +
                               QByteArray::fromHex("03010203") + char(1) + "z" + char(0);
    const QByteArray text = QByteArray::fromHex("21010c000001000a000a00080801000568656c6c6f00");
    const QByteArray withBlocks = plain.left(d) + comment + unknown + text + plain.mid(d);
    TGIFImage image;
    TWarnings warnings;
    warnings.Attach(image);
    LoadGif(image, withBlocks);
    EXPECT_TRUE(warnings.Messages.isEmpty()) << warnings.Messages.join("; ").toStdString();
    ASSERT_EQ(image.Count(), 1);
    ASSERT_EQ(image.Images(0).Extensions().size(), 3u);
    auto *c = dynamic_cast<TGIFCommentExtension *>(image.Images(0).Extensions()[0].get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Comment.size(), 2u);
    auto *u = dynamic_cast<TGIFUnknownAppExtension *>(image.Images(0).Extensions()[1].get());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->IdentifierText(), "XMP DataXMP");
    EXPECT_NE(dynamic_cast<TGIFTextExtension *>(image.Images(0).Extensions()[2].get()), nullptr);
    EXPECT_EQ(SaveGif(image).mid(6), withBlocks.mid(6));

    // Copies keep them too, and leave the copy's handlers empty.
    TGIFImage copy;
    copy.Assign(&image);
    EXPECT_EQ(SaveGif(copy), SaveGif(image));
    EXPECT_FALSE(copy.OnWarning);
    EXPECT_FALSE(copy.OnProgress);
}

// Application blocks whose identifier block is not 11 bytes are kept raw; written back at 11 bytes a
// "NETSCAPE2.0" one read again as the looping block and its data failed as loops. Each sits once
// before the image and once alone after it, the way a file ends with blocks and no frame.
TEST(GIFImage, ApplicationBlocksOfOddSizesReadBack)
{
    const QByteArray plain = OneFrameGif(4, 4, 0, 0, 4, 4);
    const qsizetype d = FirstFrameOffset(plain);
    const QByteArray blocks = QByteArray::fromHex("020101") + char(0);
    const QByteArray cases[] = {
        QByteArray::fromHex("21ff0c") + "NETSCAPE2.0" + "x" + blocks,
        QByteArray::fromHex("21ff0e") + "ANIMEXTS1.0" + "xyz" + blocks,
        QByteArray::fromHex("21ff0c") + "XMP DataXMP" + "x" + blocks,
        QByteArray::fromHex("21ff0a") + "NETSCAPE2." + QByteArray::fromHex("30") + QByteArray(48, 1) +
            char(0),
        QByteArray::fromHex("21fe03") + "end" + char(0) + QByteArray::fromHex("21f90404050000") + char(0),
    };
    for (const QByteArray &block : cases) {
        const QByteArray original = plain.left(d) + block + plain.mid(d, plain.size() - d - 1) + block + ";";
        TGIFImage image;
        LoadGif(image, original);
        ASSERT_EQ(image.Count(), 2) << block.toHex().toStdString();
        const QByteArray written = SaveGif(image);
        EXPECT_EQ(written.mid(6), original.mid(6)) << block.toHex().toStdString();
        TGIFImage again;
        EXPECT_NO_THROW(LoadGif(again, written)) << block.toHex().toStdString();
        EXPECT_EQ(SaveGif(again), written);
    }

    // Other readers take a file that ends in blocks after its last image.
    TGIFImage image;
    LoadGif(image, plain.left(plain.size() - 1) + cases[0] + cases[4] + ";");
    const QString path = AnimationSamples() + "blocks_after_last_image.gif";
    WriteFile(path, SaveGif(image));
    int exit = -1;
    EXPECT_EQ(RunTool("/usr/bin/convert", {path, "-format", "%wx%h\n", "info:"}, &exit).trimmed(), "4x4");
    EXPECT_EQ(exit, 0);
    const QByteArray text = RunTool("/usr/bin/giftext", {path}, &exit);
    EXPECT_EQ(exit, 0);
    EXPECT_TRUE(text.contains("application block") && text.contains("terminated normally"))
        << text.toStdString();
}

TEST(GIFImage, OldLoopingBlockIsWrittenBackAsNetscape)
{
    const QByteArray plain = OneFrameGif(2, 2, 0, 0, 2, 2);
    const qsizetype d = FirstFrameOffset(plain);
    const QByteArray anim = QByteArray::fromHex("21ff0b") + "ANIMEXTS1.0" + QByteArray::fromHex("0301050000");
    TGIFImage image;
    LoadGif(image, plain.left(d) + anim + plain.mid(d));
    ASSERT_EQ(image.Count(), 1);
    auto *loop = dynamic_cast<TGIFAppExtNSLoop *>(image.Images(0).Extensions()[0].get());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops(), 5);
    const QByteArray netscape =
        QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301050000");
    EXPECT_EQ(SaveGif(image).mid(d, netscape.size()), netscape);

    // A buffer size is written only when set.
    loop->SetBufferSize(0x01020304);
    EXPECT_EQ(SaveGif(image).mid(d + 14, 11), QByteArray::fromHex("0301050005020403020100"));
}

TEST(GIFImage, SignaturesAndTrailer)
{
    const QByteArray plain = OneFrameGif(2, 2, 0, 0, 2, 2);
    struct TCase
    {
        QByteArray Bytes;
        bool Reads;
        bool TrailerWarning;
    } cases[] = {
        {"abcd" + plain, true, false},
        {"GIFxyz" + plain.mid(6), true, false},
        {plain.left(plain.size() - 1), true, false},
        {plain.left(plain.size() - 1) + "x", true, true},
        {"GIF" + plain.mid(3, 3), false, false},
        {"PNG89a" + plain.mid(6), false, false},
    };
    for (const TCase &c : cases) {
        TGIFImage image;
        TWarnings warnings;
        warnings.Attach(image);
        QByteArray bytes = c.Bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        bool raised = false;
        try {
            image.LoadFromStream(buffer);
        } catch (const GIFException &) {
            raised = true;
            EXPECT_EQ(buffer.pos(), 0);
        }
        EXPECT_EQ(!raised, c.Reads) << c.Bytes.left(6).toStdString();
        if (c.Reads) {
            EXPECT_EQ(image.Count(), 1);
        }
        EXPECT_EQ(warnings.Messages.contains("Invalid Image trailer"), c.TrailerWarning);
    }
}

TEST(GIFImage, HostileStreams)
{
    const QByteArray plain = OneFrameGif(4, 4, 0, 0, 4, 4);
    const qsizetype d = FirstFrameOffset(plain);

    // A minimum code size beyond 12-bit codes decodes nothing: the frame keeps its fill.
    QByteArray wide = plain;
    wide[d + 10] = 12;
    TGIFImage image;
    LoadGif(image, wide);
    ASSERT_EQ(image.Count(), 1);
    EXPECT_EQ(image.Images(0).Data(), std::vector<uint8_t>(16, 0));

    // A descriptor asking for 65535 x 65535 pixels is refused before any allocation.
    QByteArray huge = plain;
    huge[d + 5] = char(0xFF);
    huge[d + 6] = char(0xFF);
    huge[d + 7] = char(0xFF);
    huge[d + 8] = char(0xFF);
    TGIFImage big;
    EXPECT_THROW(LoadGif(big, plain.left(plain.size() - 1) + huge.mid(d)), GIFException);
    EXPECT_EQ(big.Count(), 1);

    // An extension with no registered class, and stray bytes between frames.
    TGIFImage unknown;
    EXPECT_THROW(LoadGif(unknown, plain.left(d) + QByteArray::fromHex("217700") + plain.mid(d)),
                 GIFException);
    TGIFImage stray;
    TWarnings warnings;
    warnings.Attach(stray);
    LoadGif(stray, plain.left(plain.size() - 1) + "junk");
    EXPECT_EQ(stray.Count(), 1);
    EXPECT_TRUE(warnings.Messages.contains("Unknown GIF block type"));

    // Short looping blocks.
    TGIFImage loop;
    EXPECT_THROW(LoadGif(loop, plain.left(d) + QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" +
                                   QByteArray::fromHex("020100") + plain.mid(d)),
                 GIFException);
}

TEST(GIFImage, FramesAndScreensTheirCodesCannotFillAreRefusedCheaply)
{
    // 35 bytes: one frame of 16384 x 16384 with two bytes of codes.
    const QByteArray header =
        QByteArray("GIF89a\0\x40\0\x40\x80\0\0", 13) + QByteArray("\0\0\0\xFF\xFF\xFF", 6);
    const QByteArray codes("\x02\x02\x44\x01\0", 5);
    const QByteArray frame = QByteArray("\x2C\0\0\0\0\0\x40\0\x40\0", 10) + codes;
    const QByteArray pixel = QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10) + codes;
    // The same screen over frames of one pixel, which are drawn onto it.
    const QByteArray screen = header + pixel + pixel + ";";
    // A frame of one pixel, then the bomb: the first frame stays.
    QByteArray second = header + pixel + frame + ";";
    second[6] = second[8] = 1;
    second[7] = second[9] = 0;
    // The signature in small letters, which the reader takes too, over a screen within the
    // animation's own limit.
    QByteArray lowercase = screen;
    lowercase.replace(0, 6, "gif89a");
    lowercase[7] = lowercase[9] = 0x10;
    const struct
    {
        QByteArray Bytes;
        int FramesKept;
        const char *Size = "16384 x 16384";
    } cases[] = {{header + frame + ";", 0}, {screen, 0}, {second, 1}, {lowercase, 0, "4096 x 4096"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes.toHex().toStdString());
        const TPeakCost cost = MeasurePeakCost(
            [&] {
                TGIFImage image;
                try {
                    LoadGif(image, c.Bytes);
                } catch (const GIFException &e) {
                    return image.Count() == c.FramesKept &&
                           QString::fromUtf8(e.what()) ==
                               QStringLiteral("The picture declares %1 but holds data for far less")
                                   .arg(c.Size);
                }
                return false;
            },
            int64_t(64) << 20);
        ExpectCheap(cost, int64_t(64) << 20);
    }

    // Beyond what is taken on trust, a blank animation its codes can fill reads.
    TGIFImage blank;
    TBitmap frameBitmap(2100, 2100, TPixelFormat::pf8bit);
    blank.Add(frameBitmap);
    blank.Add(frameBitmap);
    TGIFImage back;
    LoadGif(back, SaveGif(blank));
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Width(), 2100);
}

namespace {

// A blank frame of width x height on the global table of two colours, as our writer codes it.
QByteArray BlankFrameBytes(int width, int height, int transparent = -1)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0);
    image.GlobalColorMap().Add(0xFFFFFF);
    TGIFSubImage *frame = AddIndexedFrame(image, 0, 0, 1, 1, [](int, int) { return 0; });
    frame->SetBounds(0, 0, width, height);
    if (transparent >= 0) {
        auto *gce = frame->AddExtension<TGIFGraphicControlExtension>();
        gce->SetDisposal(2);
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(transparent);
    }
    const QByteArray bytes = SaveGif(image);
    // After the signature, the screen and its table of two colours, up to the trailer.
    return bytes.mid(6 + 7 + 6, bytes.size() - 19 - 1);
}

QByteArray AnimationOf(int screenWidth, int screenHeight, const QByteArray &frames)
{
    QByteArray bytes("GIF89a");
    for (const int v : {screenWidth, screenHeight})
        bytes += char(v & 0xFF), bytes += char(v >> 8);
    return bytes + QByteArray("\x80\0\0", 3) + QByteArray("\0\0\0\xFF\xFF\xFF", 6) + frames + ";";
}

} // namespace

TEST(GIFImage, AnimationsPastTheirPixelLimitsAreRefusedNamingTheFile)
{
    const QString screenMessage = "animation's screen of 4097 x 4096 is larger than the 16777216 pixels an "
                                  "animation may have";
    // Codes enough to fill the screen: one pixel's frame with 8.4 KB of sub-blocks.
    QByteArray codes("\x2C\0\0\0\0\x01\0\x01\0\0\x02", 11);
    for (int i = 0; i < 33; ++i)
        codes += char(255) + QByteArray(255, '\x01');
    codes += '\0';
    const QByteArray wide = AnimationOf(4097, 4096, codes);
    TGIFImage image;
    try {
        LoadGif(image, wide);
        ADD_FAILURE() << "read";
    } catch (const GIFException &e) {
        EXPECT_EQ(e.Message(), "The " + screenMessage);
    }
    const QString path = AnimationSamples() + "screen_past_the_limit.gif";
    WriteFile(path, wide);
    try {
        image.LoadFromFile(path);
        ADD_FAILURE() << "read";
    } catch (const GIFException &e) {
        EXPECT_EQ(e.Message(), path + ": the " + screenMessage);
    }

    // Four frames of 4096 x 4096 are all the pixels an animation may have: a fifth of one pixel is
    // refused and the four stay.
    const QByteArray full = BlankFrameBytes(4096, 4096);
    try {
        LoadGif(image, AnimationOf(4096, 4096, full + full + full + full + BlankFrameBytes(1, 1)));
        ADD_FAILURE() << "read";
    } catch (const GIFException &e) {
        EXPECT_EQ(e.Message(), "The animation's frames would hold more than the 67108864 pixels an animation "
                               "may have");
    }
    EXPECT_EQ(image.Count(), 4);

    // A frame made or moved so that the screen would grow past its limit changes nothing.
    TGIFImage made;
    TGIFSubImage *frame = AddIndexedFrame(made, 0, 0, 2, 2, [](int, int) { return 0; });
    EXPECT_THROW(frame->SetBounds(4000, 4000, 100, 100), GIFException);
    EXPECT_EQ(frame->BoundsRect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(made.Width(), 2);
    EXPECT_THROW(AddIndexedFrame(made, 0, 0, 4097, 4096, [](int, int) { return 0; }), GIFException);
    EXPECT_EQ(made.Count(), 1);
}

TEST(GIFImage, ReadingShowingAndPlayingAnAnimationCostsWhatItsLimitsAllow)
{
    // At a quarter of both limits (frames of 2^24 pixels on a screen of 2^22), an animation of
    // transparent frames that clear what they drew (the painter's every buffer) costs at most a
    // quarter of the 512 MB one input may cost: reading it, showing every frame, making the
    // composite bitmap and playing it once onto a canvas of the screen's size.
    const QByteArray frame = BlankFrameBytes(2048, 2048, 1);
    const QByteArray bytes = AnimationOf(2048, 2048, frame + frame + frame + frame);
    const int64_t quarter = int64_t(128) << 20;
    const TPeakCost cost = MeasurePeakCost(
        [&] {
            TGIFImage image;
            LoadGif(image, bytes);
            for (int i = 0; i < image.Count(); ++i) {
                image.Images(i).GetBitmap();
                image.Images(i).HasMask();
            }
            image.GetBitmap();
            image.FreeBitmap();
            TBitmap view(image.Width(), image.Height(), TPixelFormat::pf24bit);
            image.DrawOptions = goTransparent | goAnimate | goClearOnLoop;
            image.AnimationSpeed = 1000000;
            image.Draw(view.Canvas(), Rect(0, 0, image.Width(), image.Height()));
            return image.Count() == 4 && image.PixelCount() == TGIFImage::DefaultPixelLimit / 4 &&
                   int64_t(image.Width()) * image.Height() == TGIFImage::MaxScreenPixels / 4;
        },
        quarter);
    EXPECT_TRUE(cost.Finished);
    EXPECT_TRUE(cost.Outcome);
#ifndef QUILLORA_PEAK_COST_SANITIZED
    EXPECT_LT(cost.PeakBytes, quarter);
#endif
}

TEST(GIFImage, FrameGeometryAndPixels)
{
    TGIFImage image;
    TWarnings warnings;
    warnings.Attach(image);
    TGIFSubImage *f = AddIndexedFrame(image, 2, 3, 4, 5, [](int, int) { return 0; });
    EXPECT_EQ(image.Width(), 6);
    EXPECT_EQ(image.Height(), 8);
    EXPECT_TRUE(warnings.Messages.isEmpty());
    f->SetWidth(10);
    EXPECT_EQ(image.Width(), 12);
    EXPECT_EQ(f->Data().size(), 50u);
    EXPECT_TRUE(warnings.Messages.contains("Image width too small for contained frames"));
    EXPECT_TRUE(warnings.Messages.contains("Image exceeds Logical Screen size"));
    f->SetHeight(2);
    EXPECT_EQ(f->Data().size(), 20u);

    try {
        image.SetWidth(11);
        FAIL();
    } catch (const GIFException &e) {
        EXPECT_EQ(e.Message(), "Image width too small for contained frames");
    }
    EXPECT_EQ(image.Width(), 12);
    EXPECT_THROW(image.SetHeight(4), GIFException);
    image.SetHeight(20);
    EXPECT_EQ(image.Height(), 20);

    for (const auto &[x, y] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 2}})
        EXPECT_THROW(f->Pixels(x, y), GIFException);
    f->SetPixels(9, 1, 7);
    EXPECT_EQ(f->Pixels(9, 1), 7);

    // Colour tables: at most 256, empty tables read as errors, bad indexes warn and read 0.
    TGIFColorMap &map = f->ColorMap();
    EXPECT_THROW(map.Colors(0), GIFException);
    for (int i = 0; i < 256; ++i)
        map.Add(i);
    EXPECT_THROW(map.Add(1000), GIFException);
    EXPECT_EQ(map.BitsPerPixel(), 8);
    EXPECT_EQ(map.Colors(300), 0);
    EXPECT_TRUE(warnings.Messages.contains("Invalid color index"));
    EXPECT_THROW(map.Delete(256), GIFException);
}

TEST(GIFImage, UnreachedPixelsKeepTheTransparentIndex)
{
    TGIFImage image;
    for (int i = 0; i < 4; ++i)
        image.GlobalColorMap().Add(i * 0x404040);
    TGIFSubImage *f = AddIndexedFrame(image, 0, 0, 16, 16, [](int x, int y) { return (x ^ y) & 1; });
    auto *g = f->AddExtension<TGIFGraphicControlExtension>();
    g->SetTransparent(true);
    g->SetTransparentColorIndex(3);
    const QByteArray bytes = SaveGif(image);
    // Keep the first data sub-block's length and a few codes only.
    const qsizetype data = FirstFrameOffset(bytes) + 8 + 10 + 1;
    QByteArray cut = bytes.left(data + 4);
    TGIFImage back;
    TWarnings warnings;
    warnings.Attach(back);
    LoadGif(back, cut);
    ASSERT_EQ(back.Count(), 1);
    const std::vector<uint8_t> &pixels = back.Images(0).Data();
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 1);
    EXPECT_EQ(pixels.back(), 3);
    EXPECT_TRUE(warnings.Messages.contains("Premature end of data"));
}

TEST(GIFImage, ProgressAndTransparentIndexForMergedPixels)
{
    auto image = MakeAnimation();
    QStringList events;
    image->OnProgress = [&](TProgressStage stage, int percent, const QString &message) {
        events << QStringLiteral("%1 %2 %3").arg(int(stage)).arg(percent).arg(message);
    };
    SaveGif(*image);
    EXPECT_EQ(events, (QStringList{"0 0 Saving...", "1 33 Saving...", "1 66 Saving...", "1 100 Saving...",
                                   "2 100 Saving..."}));
    events.clear();
    image->Images(2).SetPixels(0, 0, 9); // outside its 2-entry table
    EXPECT_THROW(SaveGif(*image), GIFException);
    EXPECT_EQ(events.last(), "2 0 Saving...");

    // Frame 1 (global table, transparent) lends its index to frame 0; frame 2 adds to its own.
    EXPECT_TRUE(image->Images(0).CanMakeTransparent());
    EXPECT_EQ(image->Images(0).TransparentIndexForMerge(), 0);
    EXPECT_EQ(image->Images(2).TransparentIndexForMerge(), 2);
    EXPECT_EQ(image->Images(2).ColorMap().Colors(2), 0);
    TGIFImage bare;
    TGIFSubImage *f = AddIndexedFrame(bare, 0, 0, 1, 1, [](int, int) { return 0; });
    EXPECT_FALSE(f->CanMakeTransparent());
}
