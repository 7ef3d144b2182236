// Project files come from anywhere: any bytes are read into a new design or refused with a
// message. A design that is read can be written, and what is written reads back with the same rows.

#include "fuzz_check.h"

#include "model/project_file.h"

#include <cstddef>
#include <cstdint>

namespace {

QStringList Rows(const TDesign &design)
{
    QStringList rows;
    for (int i = 0; i < design.PageCount(); ++i)
        for (const TPropGridTextRow *row : design.Grid(i)->AllRows())
            rows << QStringLiteral("%1 %2 %3 %4").arg(i).arg(row->Level()).arg(row->ClassName(), row->Name());
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::unique_ptr<TDesign> design;
    try {
        design = LoadDesignFromBytes(bytes);
    } catch (const EProjectError &e) {
        FUZZ_CHECK(e.what()[0] != 0);
        return 0;
    }
    FUZZ_CHECK(design && design->PageCount() >= 2);
    const QByteArray written = SaveDesignToBytes(*design);
    std::unique_ptr<TDesign> again = LoadDesignFromBytes(written);
    FUZZ_CHECK(Rows(*again) == Rows(*design));
    return 0;
}
