/*
 * Fills the department combo, words the refusal to delete an employee, and runs a code box whose
 * picker and typed-code lookup share one CodeSource. setSource() has to come first: it stores the
 * source and gives the row query its connection, while setPicker() later swaps only the statement
 * and the columns. Closing the row query is what keeps rows of an earlier opening from being shown
 * again.
 */
#include "corekit/ui/HrWidgets.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace ck {

void fillDepartmentCombo(QComboBox *combo, Connection &db, const QString &allTextId)
{
    combo->clear();
    if (!allTextId.isEmpty())
        combo->addItem(Commfun::GetDBString(allTextId, 1), qint64(0));
    for (const Department &d : listedDepartments(db))
        combo->addItem(d.name, d.id);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// The table is the part before the first dot; a field without a dot is used whole.
void showEmployeeInUse(const FieldProblem &problem)
{
    // The table as the user knows it: "TAS510" is "Tasks".
    const QString table = problem.field.section(QLatin1Char('.'), 0, 0);
    showAbout(Message::Kind::Info, problem.textId, TextStore::instance().text(table, 1, 4));
}

CodeLookupBox::CodeLookupBox(QWidget *parent) : CodeBox(parent)
{
    m_rows.setObjectName(QStringLiteral("qryLookup"));
    // pressed is emitted before clicked, so the rows are already closed when a click is handled.
    connect(button(), &QToolButton::pressed, this, [this] { m_rows.close(); });
    // A pick while the query is closed or has no current row emits nothing.
    connect(this, &CodeBox::picked, this, [this] {
        if (m_rows.isActive() && m_rows.row() >= 0)
            Q_EMIT chosen(CodeMatch{m_rows.value(m_source.idColumn).toLongLong(),
                                    m_rows.value(m_source.codeColumn).toString().trimmed(),
                                    m_rows.value(m_source.nameColumn).toString()});
    });
}

CodeLookupBox::~CodeLookupBox() = default;

void CodeLookupBox::setSource(const CodeSource &source, const QString &codeTextId, const QString &nameTextId)
{
    m_source = source;
    const SqlFragment q = codePickerQuery(source);
    m_rows.close();
    m_rows.setConnection(&accountSetConnection());
    m_rows.setSQL(q.sql);
    m_rows.setParams(q.params);
    setLookup(&m_rows, source.codeColumn,
              {{source.codeColumn, codeTextId, 100}, {source.nameColumn, nameTextId, 160}});
}

void CodeLookupBox::setPicker(const SqlFragment &query, const QList<GridColumn> &columns)
{
    // The connection and m_source stay as setSource() left them, and chosen still reads the new
    // rows by the column names of m_source.
    m_rows.close();
    m_rows.setSQL(query.sql);
    m_rows.setParams(query.params);
    setLookup(&m_rows, m_source.codeColumn, columns);
}

std::optional<CodeMatch> CodeLookupBox::lookup() const
{
    return findByCode(accountSetConnection(), m_source, code());
}

std::optional<CodeMatch> CodeLookupBox::check(const QString &textId, bool emptyPasses)
{
    // Both outcomes give none, so a caller that lets empty pass must look at code() to tell empty
    // from unknown.
    if (code().isEmpty() && emptyPasses)
        return std::nullopt;
    std::optional<CodeMatch> match = lookup();
    if (!match)
        showProblem({m_source.codeColumn, textId}, this);
    return match;
}

bool CodeLookupBox::eventFilter(QObject *watched, QEvent *event)
{
    // F4 opens the picker: read the rows afresh.
    if (watched == edit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4)
        m_rows.close();
    return CodeBox::eventFilter(watched, event);
}

} // namespace ck
