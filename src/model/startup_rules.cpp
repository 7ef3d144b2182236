#include "model/startup_rules.h"

namespace {
// The extension as the class library takes it: from the last dot after the last path delimiter.
QString ExtractFileExt(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name[i];
        if (c == QLatin1Char('.'))
            return name.mid(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return QString();
}
} // namespace

QString CommandLineBanFile(const QStringList &params)
{
    QString file;
    for (const QString &param : params)
        if (ExtractFileExt(param).toLower() == QLatin1String(".ban"))
            file = param;
    return file;
}

int SecondsOfDay(const QTime &time)
{
    if (!time.isValid())
        return 0;
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

bool SplashWaitOver(int shownAt, int now)
{
    // Elapsed time modulo a day: past midnight "now" is small again, which still counts forward.
    // A clock set back also ends the wait at once rather than holding the splash for a day.
    const long long diff = static_cast<long long>(now) - shownAt;
    const long long elapsed = (diff % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
    return elapsed >= SplashSeconds;
}
