// Writes the design of a first start as the "new.ban" that File > New loads, with the program's
// own project writer:
//     new_ban <source>/data
// The design is the base with its start values and one frame holding the default text object and
// an animation group. The text object's font list is left empty: reading a project fills every
// font-name list with the fonts of the machine it runs on.

#include "model/new_design.h"
#include "model/project_file.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: new_ban <data folder>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/new.ban");
    const QByteArray bytes = SaveDesignToBytes(*FirstStartDesign(TObjectContext{}));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
