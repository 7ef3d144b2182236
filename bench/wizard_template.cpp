// Loading a wizard template of 5,000 and of 20,000 captions. Each caption is two queries of the
// settings file; the load must grow with the captions, so the fourfold template should take about
// four times as long (21 times, 2.2 s against 45.8 s, when every query read the file again).
// Rounds interleave the two sizes and the medians are compared, so a busy machine slows both
// alike. The tests count the work instead (bytes read, lines looked into); this times it.
#include "wizard/wizard_template.h"
#include "wizard/wizard_design.h"
#include "wizard/wizard_renderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRounds = 7;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString WriteTemplate(const QTemporaryDir &dir, int captions)
{
    QByteArray bytes = "[Defaults]\nButtonVersion=1\nWidth=90\n[Captions]\n";
    for (int i = 0; i < captions; ++i)
        bytes += "Item" + QByteArray::number(i) + "=Caption number " + QByteArray::number(i) + "\n";
    bytes += "[Caption]\nStyle=1\n[Active]\nName=Arial\n";
    const QString name = dir.filePath(QStringLiteral("t%1.3db").arg(captions));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return name;
}

// Milliseconds to load the template into a new wizard.
double LoadMs(const QString &name, int captions)
{
    TWizardDesign design;
    TWizardRenderer renderer{design};
    TWizardTemplates templates{design, renderer};
    QElapsedTimer timer;
    timer.start();
    templates.LoadFormatFile(name);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (int(design.Captions.size()) != captions)
        std::abort();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the caption fonts
    QTemporaryDir dir;
    const QString small = WriteTemplate(dir, 5000), large = WriteTemplate(dir, 20000);
    std::vector<double> smallMs, largeMs;
    for (int round = 0; round < kRounds; ++round) {
        smallMs.push_back(LoadMs(small, 5000));
        largeMs.push_back(LoadMs(large, 20000));
    }
    const double ratio = Median(largeMs) / Median(smallMs);
    std::printf(
        "template load, medians of %d interleaved rounds: 5,000 captions %.1f ms, 20,000 captions %.1f ms\n",
        kRounds, Median(smallMs), Median(largeMs));
    std::printf("aim template 20k/5k captions %.2f <= 6.00: %s\n", ratio, ratio <= 6.0 ? "met" : "missed");
    return 0;
}
