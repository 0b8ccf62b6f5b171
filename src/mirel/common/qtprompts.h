// The message boxes the player sees: QMessageBox owned by the active window,
// always with the program title unless a caption is given, and always plain
// text, since messages may carry text from outside the program.
#pragma once

#include "prompts.h"

namespace mirel {

class QtPrompts final : public Prompts {
public:
    int MessageBox(const QString& text, int style) override;
    int IconBox(const QString& text, const QString& caption, int icon) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
};

} // namespace mirel
