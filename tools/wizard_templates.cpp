// Re-saves every button template shipped in a data folder ("new.3db" and the ".3DB" files below
// "templates"), so each is written by the wizard's own template writer with every key, and its
// ".bmp" preview is the picture the wizard renders for it:
//     wizard_templates <source>/data
// The picture fill "samplebackground.bmp" beside them was made with ImageMagick:
//     convert -size 48x48 gradient:'#d8e8f8'-'#305078' -swirl 120 -type TrueColor BMP3:samplebackground.bmp

#include "wizard/button_wizard.h"

#include <QDirIterator>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wizard_templates <data folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.3db")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    int failures = 0;
    for (const QString &file : files) {
        TButtonWizard wizard;
        try {
            wizard.Templates.LoadFormatFile(file);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), e.what());
            ++failures;
            continue;
        }
        const QString message = wizard.Templates.SaveFormatFile(file);
        if (!message.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(message));
            ++failures;
            continue;
        }
        std::printf("%s: %d x %d\n", qPrintable(file), wizard.Renderer.Preview().Width(),
                    wizard.Renderer.Preview().Height());
    }
    return failures == 0 ? 0 : 1;
}
