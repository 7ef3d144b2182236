#pragma once

// Opens a roll-over page in headless Chromium (Debian's "chromium") and checks that every button
// shows its "_over" picture while the mouse is over it and its own picture again after, and that
// the pictures the page names load. The page is copied with a small script that dispatches the
// mouse events once the page has loaded and writes what it saw into the document, which Chromium
// then dumps.

#include "support/tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace rollover_check {

inline const char *CheckScript()
{
    return R"js(
<script>
window.addEventListener('load', function () {
  function file(src) { return decodeURIComponent(src.split('/').pop()); }
  var rows = [];
  var waits = [];
  var imgs = document.querySelectorAll('a > img');
  for (var i = 0; i < imgs.length; i++) {
    var img = imgs[i], a = img.parentNode;
    var plain = img.src;
    a.dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));
    var over = img.src;
    a.dispatchEvent(new MouseEvent('mouseout', {bubbles: true}));
    var back = img.src;
    rows.push({img: img, name: img.name, plain: file(plain), over: file(over), back: file(back)});
    var probe = new Image();
    probe.src = over;
    waits.push(probe.decode().then(function () { return this.naturalWidth; }.bind(probe), function () { return 0; }));
  }
  Promise.all(waits).then(function (overWidths) {
    var pre = document.createElement('pre');
    pre.id = 'rollover-result';
    pre.textContent = rows.map(function (r, i) {
      return ['ROW', r.name, r.plain, r.over, r.back, r.img.naturalWidth, overWidths[i]].join('\t');
    }).join('\n');
    document.body.appendChild(pre);
  });
});
</script>
)js";
}

} // namespace rollover_check

// The mouse-over picture of a button whose own picture is plain: by default its name with "_over"
// before the extension.
inline QString OverPictureOf(const QString &plain)
{
    const qsizetype dot = plain.lastIndexOf('.');
    return dot < 0 ? plain + "_over" : plain.left(dot) + "_over" + plain.mid(dot);
}

inline void ExpectRollOversWork(const QString &pageFile, int buttons,
                                QString (*overOf)(const QString &plain) = OverPictureOf)
{
    SCOPED_TRACE(pageFile.toStdString());
    QFile page(pageFile);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    const QFileInfo info(pageFile);
    const QString harness = info.absolutePath() + "/" + info.completeBaseName() + "_rollover_check.htm";
    {
        QFile out(harness);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text + rollover_check::CheckScript());
    }
    // A browser starved of time on a busy machine may dump the page before the check has run;
    // it is asked again rather than failing the check.
    TToolRun run;
    qsizetype start = -1;
    for (int attempt = 0; attempt < 3 && start < 0; ++attempt) {
        QTemporaryDir profile;
        ASSERT_TRUE(profile.isValid());
        run = RunTool("/usr/bin/chromium",
                      {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                       "--user-data-dir=" + profile.path(), "--allow-file-access-from-files",
                       "--virtual-time-budget=2000", "--dump-dom", QUrl::fromLocalFile(harness).toString()},
                      120000);
        ASSERT_EQ(run.ExitCode, 0) << "chromium did not run: " << run.Err.left(2000).toStdString();
        start = run.Out.indexOf("<pre id=\"rollover-result\">");
    }
    int rows = 0;
    const qsizetype end = run.Out.indexOf("</pre>", start);
    ASSERT_GE(start, 0) << run.Out.right(3000).toStdString();
    const QString result = run.Out.mid(start, end - start).section('>', 1);
    for (const QString &line : result.split('\n')) {
        if (!line.startsWith("ROW\t"))
            continue;
        ++rows;
        const QStringList f = line.split('\t');
        ASSERT_EQ(f.size(), 7) << line.toStdString();
        const QString &plain = f[2], &over = f[3], &back = f[4];
        EXPECT_EQ(over, overOf(plain)) << "mouse over " << f[1].toStdString();
        EXPECT_EQ(back, plain) << "mouse out " << f[1].toStdString();
        EXPECT_GT(f[5].toInt(), 0) << plain.toStdString() << " did not load";
        EXPECT_GT(f[6].toInt(), 0) << over.toStdString() << " did not load";
    }
    EXPECT_EQ(rows, buttons) << run.Out.right(3000).toStdString();
}
