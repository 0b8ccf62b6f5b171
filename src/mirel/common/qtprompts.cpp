#include "qtprompts.h"

#include "bilingual.h"
#include "icons.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>

namespace mirel {

int QtPrompts::MessageBox(const QString& text, int style)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ProgramTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (style == StyleQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
    box.setIcon(style == StyleWarning ? QMessageBox::Warning : QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return AnswerOk;
}

int QtPrompts::IconBox(const QString& text, const QString& caption, int icon)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIconPixmap(QPixmap::fromImage(IconImage(icon, 32)));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return AnswerOk;
}

std::optional<QString> QtPrompts::InputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               title.isEmpty() ? ProgramTitle() : title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace mirel
