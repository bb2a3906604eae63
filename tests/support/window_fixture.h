#pragma once
// A window under test: made and shown offscreen in SetUp, its dialogs answered by the scripted
// service, deleted in TearDown with whatever it left behind. `Base` is the fixture below it
// (::testing::Test, or SessionFixture for a window on the test server); a test fixture fills its
// tables or logs in in beforeWindow(), which runs once `Base` is set up.
#include "platform/widgets/application.h"
#include "tests/support/print_to.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace mossbank::test {

// Deletes every top-level window still open (a window's own pop-ups too): guarded pointers, since
// deleting one may delete others.
inline void closeAllWindows()
{
    mossbank::deleteTopLevelWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class W, class Base = ::testing::Test>
class WindowFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        beforeWindow();
        if (this->HasFatalFailure())
            return;
        window = makeWindow();
        if (showWindow)
            window->show();
    }
    void TearDown() override
    {
        closeWindow();
        Base::TearDown();
    }
    // Fills tables, logs in: what the window needs before it is made.
    virtual void beforeWindow() {}
    virtual W *makeWindow() { return new W; }
    // Deletes the window (even when it only hides on close) and the events it left.
    void closeWindow()
    {
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class C>
    C *child(const QString &name) const
    {
        return window->template findChild<C *>(name);
    }
    template <class C>
    C *child(const char *name) const
    {
        return child<C>(QString::fromLatin1(name));
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    static ScriptedDialogs &dialogs() { return scriptedDialogs(); }

    bool showWindow = true; // set false in the fixture's constructor for a window tested hidden
    QPointer<W> window;
};

} // namespace mossbank::test
