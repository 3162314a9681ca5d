#pragma once

#include <functional>
#include <string>

// Modal message boxes with no owner window, kept on top until answered.
// Texts are cp1252 bytes.
namespace platform {

enum class MessageBoxIcon { None, Information, Question, Warning, Stop };
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxButton { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::Information;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxButton defaultButton = MessageBoxButton::Ok;
    // The buttons' texts; an empty one is the system's own (standardButtonText).
    std::string okText, cancelText, yesText, noText;
};

// The text a box shows on the button when the request gives none: the
// system's own in the interface language ("&" before a mnemonic letter).
std::string standardButtonText(MessageBoxButton button);

// Shows the box and returns the button pressed. Closing the box without a
// button answers Cancel when there is one, else No, else Ok. With no display
// to show it on (the offscreen platform) and no answerer, the box is written
// to standard error and answered with its default button.
MessageBoxButton showMessageBox(const MessageBoxRequest& request);

// An answerer takes the place of every box (tests); an empty one removes it.
using MessageBoxAnswerer = std::function<MessageBoxButton(const MessageBoxRequest&)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);
bool hasMessageBoxAnswerer();

// The system's error sound.
void beep();

}
