/*
 * Puts a question to the user through a Qt message box and reports which button was chosen. An
 * installed answerer takes the request first; failing that, the message goes to stderr when there
 * is no user screen or Qt cannot start, and only then is a real box built. Request texts are held
 * in CP1252, so they are converted to UTF-8 on the way out, and Qt's own button labels are
 * converted back.
 */
#include "platform/MessageBox.h"

#include "NativeControlsInternal.h"
#include "QtApplication.h"
#include "ScreenPresence.h"
#include "platform/ModalRunScope.h"
#include "platform/Text.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace platform {

namespace {

    // While this is set, showMessageBox hands it every request and touches neither the screen
    // check nor Qt.
    MessageBoxAnswerer answerer;

    const char* iconName(MessageBoxIcon icon)
    {
        switch (icon) {
        case MessageBoxIcon::None:
            return "plain";
        case MessageBoxIcon::Information:
            return "information";
        case MessageBoxIcon::Question:
            return "question";
        case MessageBoxIcon::Warning:
            return "warning";
        case MessageBoxIcon::Stop:
            return "stop";
        }
        // Reached only by a value outside the cases above.
        return "plain";
    }

    // The button that closing the box without pressing one stands for.
    MessageBoxButton escapeButton(MessageBoxButtons buttons)
    {
        // Closing picks the answer that commits to least: YesNo has no Cancel, so it counts as No,
        // while a lone Ok leaves nothing else to return.
        switch (buttons) {
        case MessageBoxButtons::Ok:
            return MessageBoxButton::Ok;
        case MessageBoxButtons::OkCancel:
            return MessageBoxButton::Cancel;
        case MessageBoxButtons::YesNo:
            return MessageBoxButton::No;
        case MessageBoxButtons::YesNoCancel:
            return MessageBoxButton::Cancel;
        }
        return MessageBoxButton::Ok;
    }

    QMessageBox::StandardButton toQt(MessageBoxButton button)
    {
        switch (button) {
        case MessageBoxButton::Ok:
            return QMessageBox::Ok;
        case MessageBoxButton::Cancel:
            return QMessageBox::Cancel;
        case MessageBoxButton::Yes:
            return QMessageBox::Yes;
        case MessageBoxButton::No:
            return QMessageBox::No;
        }
        return QMessageBox::Ok;
    }

    QMessageBox::StandardButtons toQt(MessageBoxButtons buttons)
    {
        switch (buttons) {
        case MessageBoxButtons::Ok:
            return QMessageBox::Ok;
        case MessageBoxButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageBoxButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageBoxButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        }
        return QMessageBox::Ok;
    }

    QMessageBox::Icon toQt(MessageBoxIcon icon)
    {
        switch (icon) {
        case MessageBoxIcon::None:
            return QMessageBox::NoIcon;
        case MessageBoxIcon::Information:
            return QMessageBox::Information;
        case MessageBoxIcon::Question:
            return QMessageBox::Question;
        case MessageBoxIcon::Warning:
            return QMessageBox::Warning;
        case MessageBoxIcon::Stop:
            return QMessageBox::Critical;
        }
        return QMessageBox::NoIcon;
    }

    // QString::fromStdString reads UTF-8, so the conversion must come first: a CP1252 é is the
    // single byte 0xE9, which is malformed as UTF-8.
    QString toQString(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

    // Returns a reference into the request, so it must not outlive it. An empty text means Qt's
    // own label stays.
    const std::string& textOf(const MessageBoxRequest& request, MessageBoxButton button)
    {
        switch (button) {
        case MessageBoxButton::Ok:
            return request.okText;
        case MessageBoxButton::Cancel:
            return request.cancelText;
        case MessageBoxButton::Yes:
            return request.yesText;
        case MessageBoxButton::No:
            return request.noText;
        }
        return request.okText;
    }

}

MessageBoxButton showMessageBox(const MessageBoxRequest& request)
{
    // Opened before the answerer is tried, so the scope spans all three ways of answering and ends
    // on return.
    const ModalRunScope run;
    if (answerer)
        return answerer(request);

    if (hasNoUserScreen() || !ensureQtApplication()) {
        // Nobody could answer: leave the message where a developer sees it.
        std::fprintf(stderr, "message box (%s) %s: %s\n", iconName(request.icon),
            cp1252ToUtf8(request.caption).c_str(), cp1252ToUtf8(request.text).c_str());
        std::fflush(stderr);
        // The default button, not the escape one: a YesNo request defaulting to Yes gives Yes
        // here, though closing the real box would give No.
        return request.defaultButton;
    }

    QMessageBox box(
        toQt(request.icon), toQString(request.caption), toQString(request.text), toQt(request.buttons));
    box.setWindowModality(Qt::ApplicationModal);
    // Changing window flags hides a window already on screen, so this comes before show().
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // All four buttons are tried, and button() gives null for those the box lacks: with YesNo, Ok
    // and Cancel are skipped.
    for (MessageBoxButton b : { MessageBoxButton::Ok, MessageBoxButton::Cancel, MessageBoxButton::Yes,
             MessageBoxButton::No })
        if (QAbstractButton* shown = box.button(toQt(b)); shown && !textOf(request, b).empty())
            shown->setText(toQString(textOf(request, b)));
    box.setDefaultButton(toQt(request.defaultButton));
    // Set explicitly so that Esc and the window's close button agree with escapeButton instead of
    // relying on Qt's own detection.
    box.setEscapeButton(toQt(escapeButton(request.buttons)));
    // The box sizes itself to its text alone: a longer title would be cut
    // by the window manager's bar.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(detail::titleFittingWidth(box.windowTitle()), 0, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    // Shown ahead of exec() so that raising and activating act on a visible window; exec() then
    // blocks until an answer is given.
    box.show();
    box.raise();
    box.activateWindow();
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageBoxButton::Ok;
    case QMessageBox::Cancel:
        return MessageBoxButton::Cancel;
    case QMessageBox::Yes:
        return MessageBoxButton::Yes;
    case QMessageBox::No:
        return MessageBoxButton::No;
    default:
        return escapeButton(request.buttons);
    }
}

std::string standardButtonText(MessageBoxButton button)
{
    // A widget needs a QApplication to exist. Unlike showMessageBox, this does not ask about the
    // user's screen, since the box is never shown.
    if (!ensureQtApplication())
        return {};
    // Read from a box of Qt's, as the box below would draw it.
    QMessageBox box;
    box.setStandardButtons(toQt(button));
    QAbstractButton* shown = box.button(toQt(button));
    // The label comes as Qt holds it, including any & that marks a shortcut key.
    return shown ? utf8ToCp1252(shown->text().toStdString()) : std::string();
}

// Replaces the previous answerer; passing an empty one brings back the stderr and Qt paths.
void setMessageBoxAnswerer(MessageBoxAnswerer newAnswerer) { answerer = std::move(newAnswerer); }

bool hasMessageBoxAnswerer() { return static_cast<bool>(answerer); }

void beep()
{
    // The screen is checked first, so Qt is not started just to beep where nobody is present.
    if (!hasNoUserScreen() && ensureQtApplication())
        QApplication::beep();
}

}
