#pragma once

#include <QString>

// The application's title, as message boxes show it in their caption. It is kept apart from
// Qt's application display name on purpose: Qt appends that name to every window title, which
// would turn a caption such as "Tessarine: banner.ban" into "Tessarine: banner.ban — Tessarine".
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);
