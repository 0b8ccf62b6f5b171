/*
 * Each method builds a QMessageBox or a QInputDialog parented to the active window and runs it
 * modally. It then turns the button pressed into the interface's answer values. The standard
 * buttons are relabelled in the chosen script once they have been set.
 */
#include "qtprompts.h"

#include "bilingual.h"
#include "icons.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

// The buttons speak the player's script, whatever Qt's own language is.
void LabelButtons(QMessageBox& box)
{
    // button() gives null for a button the box does not have, so each relabel is guarded; this
    // must run after setStandardButtons.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setText(PickText({u"确定"_s, u"確定"_s}));
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(PickText({u"是(&Y)"_s, u"是(&Y)"_s}));
    if (QAbstractButton* no = box.button(QMessageBox::No))
        no->setText(PickText({u"否(&N)"_s, u"否(&N)"_s}));
}

} // namespace

int QtPrompts::MessageBox(const QString& text, int style)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ProgramTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // Only StyleQuestion gets Yes and No; every other style value, known or not, falls through to
    // a single OK.
    if (style == StyleQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        LabelButtons(box);
        // Any result other than Yes is reported as AnswerNo.
        return box.exec() == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
    // Any non-question style other than StyleWarning, unknown values included, shows the
    // information icon.
    box.setIcon(style == StyleWarning ? QMessageBox::Warning : QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    LabelButtons(box);
    box.exec();
    return AnswerOk;
}

int QtPrompts::IconBox(const QString& text, const QString& caption, int icon)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // An unknown identifier gives a null image here.
    box.setIconPixmap(QPixmap::fromImage(IconImage(icon, 32)));
    box.setStandardButtons(QMessageBox::Ok);
    LabelButtons(box);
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
    // ok stays false on cancel, which gives nullopt; an accepted empty entry still returns an
    // empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace mirel
