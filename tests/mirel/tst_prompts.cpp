// The real message boxes: plain text always, the program title, the answers of
// a question, the program icons, and the input box.
#include "common/bilingual.h"
#include "common/icons.h"
#include "common/qtprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// Runs check on the next modal widget once it is up; the check closes it.
void WhenModal(std::function<void(QWidget*)> check)
{
    // Polls every 10 ms because the prompt's own modal loop blocks the caller. The timer has no
    // parent and deletes itself on the first hit, so check runs once; check must close the widget,
    // or the prompt never returns.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            check(w);
        }
    });
    timer->start();
}

} // namespace

class TestPrompts : public QObject {
    Q_OBJECT
    QtPrompts prompts;

private slots:
    void messagesArePlainTextWithTheProgramTitle()
    {
        QString title, text;
        // The text arrives with markup and entities and must come back unchanged in plain format,
        // so it is shown literally. format starts as RichText, so a box that was never seen fails
        // the check.
        Qt::TextFormat format = Qt::RichText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* w) {
            // Confirms the modal widget really is a message box before it is used.
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(prompts.MessageBox(u"<b>用户</b> &amp;"_s, StyleWarning), int(AnswerOk));
        QCOMPARE(title, ProgramTitle());
        QCOMPARE(text, u"<b>用户</b> &amp;"_s);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void questionAnswers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        // Each standard button, when clicked, must map to the matching answer value.
        QTest::newRow("yes") << int(QMessageBox::Yes) << int(AnswerYes);
        QTest::newRow("no") << int(QMessageBox::No) << int(AnswerNo);
    }
    void questionAnswers()
    {
        QFETCH(int, button);
        WhenModal([button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QCOMPARE(box->icon(), QMessageBox::Question);
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QTEST(prompts.MessageBox(u"再试一次？"_s, StyleQuestion), "answer");
    }

    void iconBoxShowsTheProgramIcon()
    {
        QString caption;
        bool hasPicture = false;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            caption = box->windowTitle();
            hasPicture = !box->iconPixmap().isNull();
            box->button(QMessageBox::Ok)->click();
        });
        // The caption comes from the second argument, not the program title, and the box must
        // carry a picture.
        QCOMPARE(prompts.IconBox(u"恭喜你过关！"_s, u"Mirel"_s, IconSmile), int(AnswerOk));
        QCOMPARE(caption, u"Mirel"_s);
        QVERIFY(hasPicture);
    }

    void everyProgramIconIsDrawn()
    {
        // Each known icon is 32 by 32 with an opaque centre and a transparent lower-left corner;
        // an unknown id such as 99 gives a null image.
        for (int id : {int(IconProgram), int(IconBulb), int(IconSmile), int(IconFrown)}) {
            const QImage image = IconImage(id, 32);
            QCOMPARE(image.size(), QSize(32, 32));
            // Something opaque in the middle, transparent corners.
            QVERIFY(qAlpha(image.pixel(16, 16)) > 200);
            QCOMPARE(qAlpha(image.pixel(0, 31)), 0);
        }
        QVERIFY(IconImage(99, 32).isNull());
        // The window icon offers exactly three sizes.
        QCOMPARE(WindowIcon().availableSizes().size(), 3);
    }

    void inputBoxTypedOrCancelled()
    {
        WhenModal([](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            dialog->findChild<QLineEdit*>()->setText(u"12345678"_s);
            dialog->accept();
        });
        // value_or turns a missing result into a visible mismatch. Rejecting, even with a default
        // of x, gives no value at all.
        QCOMPARE(prompts.InputBox(u"存档码"_s, QString(), QString()).value_or(u"none"_s), u"12345678"_s);
        WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(!prompts.InputBox(u"存档码"_s, QString(), u"x"_s).has_value());
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
