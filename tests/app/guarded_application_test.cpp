#include "app/guarded_application.h"

#include "platform/application_title.h"
#include "widgets/dialog_runner.h"

#include <QEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TReceiver : public QObject
{
public:
    bool Throws = false;
    bool Handles = false;
    bool event(QEvent *) override
    {
        if (Throws)
            throw std::length_error("Region too large");
        return Handles;
    }
};

// The last net under every event: what a handler let through is shown in the program's error box,
// and the event loop goes on with the next event.
TEST(GuardedApplication, ShowsAnExceptionThatLeavesAnEventHandler)
{
    const QString oldTitle = ApplicationTitle();
    SetApplicationTitle("Quillora");
    QStringList shown;
    TReceiver receiver;
    QEvent event(QEvent::User);
    const auto deliver = [&] {
        return TGuardedApplication::DeliverGuarded([&] { return receiver.event(&event); });
    };
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            shown << QStringLiteral("%1|%2|%3").arg(box->windowTitle(), box->text()).arg(int(box->icon()));
        // While the box is up its own events keep coming, and may fail the same way: one box is enough.
        EXPECT_FALSE(deliver());
        return int(QMessageBox::Ok);
    });
    bool handled = true;
    receiver.Throws = true;
    EXPECT_NO_THROW(handled = deliver());
    EXPECT_FALSE(handled);
    EXPECT_EQ(shown,
              QStringList{QStringLiteral("Quillora|Region too large|%1").arg(int(QMessageBox::Critical))});

    // Events that go well are untouched, whatever they answer.
    shown.clear();
    receiver.Throws = false;
    EXPECT_FALSE(deliver());
    receiver.Handles = true;
    EXPECT_TRUE(deliver());
    EXPECT_TRUE(shown.isEmpty());

    TDialogRunner::SetRunner(nullptr);
    SetApplicationTitle(oldTitle);
}

} // namespace
