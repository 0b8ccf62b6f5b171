// Message, question and input boxes behind one small interface. The program
// shows them through QtPrompts; tests substitute a recorder that answers.
#pragma once

#include <QString>
#include <optional>

namespace mirel {

// Style values of the plain message box, and the answers it returns.
enum BoxStyle : int {
    StyleWarning = 48,      // a failure, refusal or problem: warning icon, OK
    StyleInformation = 64,  // a notice or result: information icon, OK
    StyleQuestion = 36      // a question: question icon, Yes and No
};
enum BoxAnswer : int { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

// The program's own message-box icons.
enum ProgramIcon : int {
    IconProgram = 1,
    IconBulb = 8,
    IconSmile = 15,
    IconFrown = 17
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal box titled with the program title; returns a BoxAnswer.
    virtual int MessageBox(const QString& text, int style) = 0;
    // A modal box with one OK button and the program icon of that identifier.
    virtual int IconBox(const QString& text, const QString& caption, int icon) = 0;
    // A modal input box; nothing when the player cancels.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
};

// The icon box with the program title when the title is empty.
int IconMessageBox(Prompts& prompts, const QString& text, const QString& title, int icon);

// The common warning for a file that cannot be opened.
void ReportOpenFailure(Prompts& prompts, const QString& path);

} // namespace mirel
