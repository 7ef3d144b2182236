/*
 * Connects libjpeg's callback tables to Qt streams and to the program's error handling.
 * InitJpegErrorManager replaces the error manager's methods: a fatal error sets the caller's
 * Aborting flag and longjmps to the buffer that JpegGuarded armed, while warnings about damaged
 * data are only counted. AttachJpegSource and AttachJpegDestination install buffered reading and
 * writing over a QIODevice. Message texts come from a fixed table by code and fall back to the
 * library's own formatter, which InitJpegErrorManager saves in one variable shared by all
 * managers. LimitJpegScans adds a progress hook that sends too many scans down the same fatal
 * path.
 */
#include "imageio/jpeg_library.h"

#include "imageio/io_stream.h"

#include <QIODevice>

#include <jerror.h>

#include <array>
#include <iterator>

namespace {

// The texts the program shows for the library's error codes 0..72. The codes of API 62 keep this
// order; libjpeg-turbo appends its newer codes after them, and those are shown in its own words.
constexpr std::array<const char *, 73> MessageTexts = {
    "Bogus message code ?",
    "Sorry, there are legal restrictions on arithmetic coding",
    "ALIGN_TYPE is wrong, please fix",
    "MAX_ALLOC_CHUNK is wrong, please fix",
    "Bogus buffer control mode",
    "Invalid component ID ? in SOS",
    "DCT coefficient out of range",
    "IDCT output block size ? not supported",
    "Bogus Huffman table definition",
    "Bogus input colorspace",
    "Bogus JPEG colorspace",
    "Bogus marker length",
    "Wrong JPEG library version: library is ?, caller expects ?",
    "Sampling factors too large for interleaved scan",
    "Invalid memory pool code ?",
    "Unsupported JPEG data precision ?",
    "Invalid progressive parameters Ss=? Se=? Ah=? Al=?",
    "Invalid progressive parameters at scan script entry ?",
    "Bogus sampling factors",
    "Invalid scan script at entry ?",
    "Improper call to JPEG library in state ?",
    "JPEG parameter struct mismatch: library thinks size is ?, caller expects ?",
    "Bogus virtual array access",
    "Buffer passed to JPEG library is too small",
    "Suspension not allowed here",
    "CCIR601 sampling not implemented yet",
    "Too many color components: ?, max ?",
    "Unsupported color conversion request",
    "Bogus DAC index ?",
    "Bogus DAC value 0x?",
    "Bogus DHT index ?",
    "Bogus DQT index ?",
    "Empty JPEG image (DNL not supported)",
    "Read from EMS failed",
    "Write to EMS failed",
    "Didn't expect more than one scan",
    "Input file read error",
    "Output file write error --- out of disk space?",
    "Fractional sampling not implemented yet",
    "Huffman code size table overflow",
    "Missing Huffman code table entry",
    "Maximum supported image dimension is ? pixels",
    "Empty input file",
    "Premature end of input file",
    "Cannot transcode due to multiple use of quantization table ?",
    "Scan script does not transmit all data",
    "Invalid color quantization mode change",
    "Not implemented yet",
    "Requested feature was omitted at compile time",
    "Backing store not supported",
    "Huffman table was not defined",
    "JPEG datastream contains no image",
    "Quantization table was not defined",
    "Not a JPEG file: starts with ?",
    "Insufficient memory (case ?)",
    "Cannot quantize more than ? color components",
    "Cannot quantize to fewer than ? colors",
    "Cannot quantize to more than ? colors",
    "Invalid JPEG file structure: two SOF markers",
    "Invalid JPEG file structure: missing SOS marker",
    "Unsupported JPEG process: SOF type ?",
    "Invalid JPEG file structure: two SOI markers",
    "Invalid JPEG file structure: SOS before SOF",
    "Failed to create temporary file ?",
    "Read failed on temporary file",
    "Seek failed on temporary file",
    "Write failed on temporary file --- out of disk space?",
    "Application transferred too few scanlines",
    "Unsupported marker type ?",
    "Virtual array controller messed up",
    "Image too wide for this implementation",
    "Read from XMS failed",
    "Write to XMS failed",
};
// Checks the first, a middle and the last code the table relies on, so a renumbering in the
// library stops the build instead of showing the wrong text for a code.
static_assert(JERR_XMS_WRITE == 72 && JERR_NO_SOI == 53 && JERR_NOTIMPL == 47,
              "the library's error codes moved; the message table above no longer matches them");

// The standard formatter, kept for the codes our table does not cover.
void (*StandardFormatMessage)(j_common_ptr, char *) = nullptr;

// Installed as error_exit and must never return to the library. The jump lands in the setjmp of
// JpegGuarded, which then returns false, so a guarded call must have armed Jump before any library
// call that can fail. Aborting is set before the jump because the caller learns of the failure
// only through that flag and the false return.
[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto *manager = reinterpret_cast<TJpegErrorManager *>(cinfo->err);
    if (manager->Aborting)
        *manager->Aborting = true;
    std::longjmp(manager->Jump, 1);
}

// Trace messages (level 0 and above) are dropped. Only warnings are tallied, and the code of the
// latest one is kept so a caller can name it after the library returns.
void EmitMessage(j_common_ptr cinfo, int level)
{
    // Level -1 is a warning about damaged data; the others are trace messages.
    if (level == -1) {
        auto *manager = reinterpret_cast<TJpegErrorManager *>(cinfo->err);
        ++manager->WarningCount;
        manager->LastWarningCode = manager->Pub.msg_code;
    }
}

// Output and formatting are silenced so the library never prints on its own; texts are fetched on
// demand through JpegMessageText.
void OutputMessage(j_common_ptr) {}

void FormatMessage(j_common_ptr, char *buffer)
{
    buffer[0] = '\0';
}

// Runs when the library resets its error manager, so warnings counted for a previous image do not
// carry over. The Aborting pointer is left as it is.
void ResetErrorManager(j_common_ptr cinfo)
{
    auto *manager = reinterpret_cast<TJpegErrorManager *>(cinfo->err);
    manager->WarningCount = 0;
    manager->LastWarningCode = 0;
    manager->Pub.msg_code = 0;
}

void InitSource(j_decompress_ptr cinfo)
{
    // Marks that no byte has been read yet, so a stream that yields nothing on its first fill can
    // be told apart from one that ends midway.
    reinterpret_cast<TJpegStreamSource *>(cinfo->src)->StartOfFile = true;
}

// Refills the whole buffer from the stream; the library calls it each time bytes_in_buffer reaches
// zero.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto *source = reinterpret_cast<TJpegStreamSource *>(cinfo->src);
    const qint64 got =
        source->Stream->read(reinterpret_cast<char *>(source->Buffer), TJpegStreamSource::BufferSize);
    // On end of stream or a read error, an end-of-image marker (FF D9) is handed over so decoding
    // finishes with a warning instead of stalling. Aborting is set only when not one byte was ever
    // read. Returning TRUE each time means later calls keep supplying those same two bytes.
    if (got <= 0) {
        if (source->StartOfFile && source->Aborting)
            *source->Aborting = true;
        source->Buffer[0] = 0xFF;
        source->Buffer[1] = JPEG_EOI;
        source->Pub.next_input_byte = source->Buffer;
        source->Pub.bytes_in_buffer = 2;
        source->SuppliedEnd = true;
        return TRUE;
    }
    source->Pub.next_input_byte = source->Buffer;
    source->Pub.bytes_in_buffer = size_t(got);
    source->StartOfFile = false;
    return TRUE;
}

// Skipping can reach past the current buffer. With 10,000 bytes buffered and a count of 70,000,
// the 10,000 are dropped and count becomes 60,000; one refill of 65,536 bytes follows, and the
// pointer then moves 60,000 into it. Zero and negative counts are ignored.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr *pub = cinfo->src;
    while (size_t(count) > pub->bytes_in_buffer) {
        count -= long(pub->bytes_in_buffer);
        FillInputBuffer(cinfo);
        // Past the end the source repeats its end-of-image marker; stop there instead of eating it.
        if (reinterpret_cast<TJpegStreamSource *>(cinfo->src)->SuppliedEnd)
            return;
    }
    pub->next_input_byte += count;
    pub->bytes_in_buffer -= size_t(count);
}

// Nothing to release. The stream's position stays where the last read ended, which can be up to a
// full buffer past the end of the image.
void TermSource(j_decompress_ptr) {}

// Runs at the start of compression and after every flush, offering the whole buffer as free space.
void InitDestination(j_compress_ptr cinfo)
{
    auto *destination = reinterpret_cast<TJpegStreamDestination *>(cinfo->dest);
    destination->Pub.next_output_byte = destination->Buffer;
    destination->Pub.free_in_buffer = TJpegStreamDestination::BufferSize;
}

// Zero-byte flushes are skipped. Any problem with the write is left to SafeStreamWrite, which is
// given the Aborting flag, because the callbacks always report success to the library.
void WriteDestination(TJpegStreamDestination &destination, size_t count)
{
    if (count != 0)
        SafeStreamWrite(*destination.Stream, *destination.Aborting, destination.Buffer, int64_t(count));
}

// The library calls this only when the buffer is full, so all of BufferSize is written whatever
// free_in_buffer says.
boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto *destination = reinterpret_cast<TJpegStreamDestination *>(cinfo->dest);
    WriteDestination(*destination, TJpegStreamDestination::BufferSize);
    InitDestination(cinfo);
    return TRUE;
}

// Writes only the used part: with 1,000 bytes still free, 64,536 bytes go out.
void TermDestination(j_compress_ptr cinfo)
{
    auto *destination = reinterpret_cast<TJpegStreamDestination *>(cinfo->dest);
    WriteDestination(*destination, TJpegStreamDestination::BufferSize - destination->Pub.free_in_buffer);
}

} // namespace

// The returned pointer goes into cinfo->err before the library object is created. The manager must
// outlive that object, because the callbacks cast cinfo->err back to TJpegErrorManager, which
// works since Pub is its first member.
jpeg_error_mgr *InitJpegErrorManager(TJpegErrorManager &manager, bool *aborting)
{
    jpeg_std_error(&manager.Pub);
    // Taken from the freshly filled standard table before it is replaced below; the most recent
    // call sets it for every manager.
    StandardFormatMessage = manager.Pub.format_message;
    manager.Pub.error_exit = ErrorExit;
    manager.Pub.emit_message = EmitMessage;
    manager.Pub.output_message = OutputMessage;
    manager.Pub.format_message = FormatMessage;
    manager.Pub.reset_error_mgr = ResetErrorManager;
    manager.WarningCount = 0;
    manager.Aborting = aborting;
    return &manager.Pub;
}

// Code 53 returns "Not a JPEG file: starts with ?" exactly as written, question mark included,
// because table texts get no parameters filled in. Codes past 72, such as the ones libjpeg-turbo
// adds, go to the saved standard formatter, which fills in its own parameters.
QString JpegMessageText(j_common_ptr cinfo)
{
    const int code = cinfo->err->msg_code;
    if (code >= 0 && size_t(code) < MessageTexts.size())
        return QString::fromLatin1(MessageTexts[size_t(code)]);
    char text[JMSG_LENGTH_MAX] = {};
    if (StandardFormatMessage)
        StandardFormatMessage(cinfo, text);
    return QString::fromLatin1(text);
}

void LimitJpegScans(j_decompress_ptr cinfo, jpeg_progress_mgr &monitor)
{
    // A lambda without captures, so it converts to the plain function pointer the library stores.
    // input_scan_number counts the scans read so far, so the 501st scan fails. The monitor must
    // stay alive as long as cinfo can call it.
    monitor.progress_monitor = [](j_common_ptr common) {
        auto *info = reinterpret_cast<j_decompress_ptr>(common);
        if (info->input_scan_number > MaxJpegScans) {
            // The library has no code of its own for this; the reader only reports Aborting.
            info->err->msg_code = JMSG_NOMESSAGE;
            info->err->error_exit(common);
        }
    };
    cinfo->progress = &monitor;
}

// The source must outlive the decompression, because the callbacks cast cinfo->src back to
// TJpegStreamSource, relying on Pub being its first member. Restart-marker recovery uses the
// library's default.
void AttachJpegSource(j_decompress_ptr cinfo, TJpegStreamSource &source, QIODevice &stream, bool *aborting)
{
    source.Stream = &stream;
    source.Aborting = aborting;
    source.StartOfFile = true;
    source.SuppliedEnd = false;
    source.Pub.init_source = InitSource;
    source.Pub.fill_input_buffer = FillInputBuffer;
    source.Pub.skip_input_data = SkipInputData;
    source.Pub.resync_to_restart = jpeg_resync_to_restart;
    source.Pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer at its first request for a byte.
    source.Pub.next_input_byte = nullptr;
    source.Pub.bytes_in_buffer = 0;
    cinfo->src = &source.Pub;
}

// The buffer pointers are not set here; InitDestination sets them when compression starts.
void AttachJpegDestination(j_compress_ptr cinfo, TJpegStreamDestination &destination, QIODevice &stream,
                           bool *aborting)
{
    destination.Stream = &stream;
    destination.Aborting = aborting;
    destination.Pub.init_destination = InitDestination;
    destination.Pub.empty_output_buffer = EmptyOutputBuffer;
    destination.Pub.term_destination = TermDestination;
    cinfo->dest = &destination.Pub;
}
