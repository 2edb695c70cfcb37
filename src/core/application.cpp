#include "core/application.h"
#include "platform/failure.h"
#include "platform/messagebox.h"
#include "platform/numericlocale.h"
#include "platform/qttexts.h"

#include <QScopeGuard>
#include <cstdio>
#include <exception>

namespace {

// Whether a failure box is open: a failure while it is (an event delivered inside its modal
// loop, a repaint that fails again) opens no second box over it.
bool failureBoxOpen = false;
// The words of the last failure box that event delivery opened: the same failure again (a
// paint that fails on every repaint) is not shown again.
QString lastDeliveryFailure;

void writeToStandardError(const QString& shown, const QString& details)
{
    const QString line = QString(shown).replace(u'\n', u' ') + (details.isEmpty() ? QString() : " | " + details);
    std::fprintf(stderr, "tarmel: %s\n", qUtf8Printable(line));
}

// Shows one failure box, unless another is open; false when none was shown. A program fault's
// details go to standard error beside its words; a failure while another failure box is open
// goes there alone.
bool showFailure(const QString& text, const QString& title, const std::exception_ptr& failure)
{
    const QString details = failure::exceptionDetails(failure);
    if (failureBoxOpen || !details.isEmpty())
        writeToStandardError(text, details);
    if (failureBoxOpen)
        return false;
    failureBoxOpen = true;
    const auto closed = qScopeGuard([] { failureBoxOpen = false; });
    msgbox::MsgBox(text, msgbox::Critical, title);
    return true;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    qttexts::useGreek();
    numericlocale::useClassicNumbers();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    return deliverReportingFailures([&] { return QApplication::notify(receiver, event); });
}

bool deliverReportingFailures(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const QString text = failure::exceptionText(failure);
        if (text == lastDeliveryFailure)
            writeToStandardError(text, failure::exceptionDetails(failure));
        else if (showFailure(text, {}, failure))
            lastDeliveryFailure = text;
    }
    return false;
}

void runReportingFailures(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        showFailure("Η ενέργεια δεν ολοκληρώθηκε:\n" + failure::exceptionText(failure), QStringLiteral("Προσοχή"),
                    failure);
    }
}
