// The number box and opening by key that the four document entry dialogs
// share: each must reach its own table, key column and texts.
#include "TaskFixture.h"

#include "Tas500_02.h"
#include "Tas510_02.h"
#include "Tas520_02.h"
#include "Tas530_02.h"

#include "corekit/base/Colour.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TaskDocumentDialogs : public TaskTest
{
};

TEST_P(TaskDocumentDialogs, NumberBoxAndOpeningReachTheirOwnTable)
{
    addProject("P1", 1);
    addTask("T1", 2, m_catLeaf, {2024, 3, 1});
    addWorkOrder("W1", "T1");
    addReport("R1", "W1", 30, 2, {2024, 3, 6});
    struct Case
    {
        const char *program;
        const char *existing;
        const char *emptyId;
        const char *takenId;
        std::function<tas::TaskDocumentDialog *(const QString &key)> open;
    };
    const QList<Case> cases{
        {"TAS500", "P1", "TAS50002010", "TAS50002011",
         [](const QString &key) { auto *d = new TTas500_02Form; d->OpenData(key); return d; }},
        {"TAS510", "T1", "TAS51002010", "TAS51002011",
         [](const QString &key) { auto *d = new TTas510_02Form; d->OpenData(key); return d; }},
        {"TAS520", "W1", "TAS52002010", "TAS52002011",
         [](const QString &key) { auto *d = new TTas520_02Form; d->OpenData(key, "T1"); return d; }},
        {"TAS530", "R1", "TAS53002010", "TAS53002011",
         [](const QString &key) { auto *d = new TTas530_02Form; d->OpenData(key, "W1"); return d; }},
    };
    ck::ScriptedMessages msgs;
    const int oldStyle = ck::session().AKeyStyle;
    ck::session().AKeyStyle = 2;          // italic only
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        // Typed numbers: empty and taken ones are refused with the dialog's own texts.
        conn().exec("update SYS900 set S900_008=0 where S900_001=?", {QString(c.program)});
        std::unique_ptr<tas::TaskDocumentDialog> manual(c.open(QString()));
        manual->ActInsertExecute();
        EXPECT_FALSE(manual->edtCode->isReadOnly());
        EXPECT_FALSE(manual->bbtnOkClick());
        EXPECT_EQ(msgs.lastId(), c.emptyId);
        manual->edtCode->setText(QString(" %1 ").arg(c.existing));
        EXPECT_FALSE(manual->bbtnOkClick());
        EXPECT_EQ(msgs.lastId(), c.takenId);

        // The number is a key field, drawn in the style of the system parameters.
        const auto labelOf = [](QWidget *dialog, QWidget *editor) -> QLabel * {
            for (QLabel *l : dialog->findChildren<QLabel *>())
                if (l->buddy() == editor)
                    return l;
            return nullptr;
        };
        QLabel *number = labelOf(manual.get(), manual->edtCode);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->font().italic(), (ck::session().AKeyStyle & 2) != 0);
        EXPECT_EQ(number->font().bold(), (ck::session().AKeyStyle & 1) != 0);
        EXPECT_EQ(number->palette().color(QPalette::WindowText), ck::colorFromWin(ck::session().AKeyColor));

        // Automatic numbers: the box waits for the number saving draws.
        conn().exec("update SYS900 set S900_008=1 where S900_001=?", {QString(c.program)});
        std::unique_ptr<tas::TaskDocumentDialog> automatic(c.open(QString()));
        EXPECT_TRUE(automatic->edtCode->isReadOnly());
        EXPECT_FALSE(automatic->edtCode->placeholderText().isEmpty());

        // An existing row shows its number read-only; a missing one says so.
        std::unique_ptr<tas::TaskDocumentDialog> shown(c.open(c.existing));
        EXPECT_EQ(shown->FKey, c.existing);
        EXPECT_EQ(shown->edtCode->text(), c.existing);
        EXPECT_TRUE(shown->edtCode->isReadOnly());
        std::unique_ptr<tas::TaskDocumentDialog> missing(c.open("NONE"));
        EXPECT_EQ(msgs.lastId(), "TAS00000001");
        EXPECT_TRUE(missing->FKey.isEmpty());
    }
    ck::session().AKeyStyle = oldStyle;
}

VE_INSTANTIATE_DB_TEST(TaskDocumentDialogs);
