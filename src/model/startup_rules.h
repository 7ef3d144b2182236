#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The project named on the command line: the last parameter whose extension, in lower case, is
// ".ban"; empty when none. params are the arguments without the program itself.
QString CommandLineBanFile(const QStringList &params);

inline constexpr int SecondsPerDay = 24 * 3600;
inline constexpr int SplashSeconds = 2;

// The time of day in whole seconds (hour * 3600 + minute * 60 + second).
int SecondsOfDay(const QTime &time);
// True once the time of day now (whole seconds) is at least two seconds past shownAt. The day's
// rollover counts as time going on, so a splash shown at 23:59:59 goes at 00:00:01.
bool SplashWaitOver(int shownAt, int now);
