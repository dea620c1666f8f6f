/*
 * Reads and deletes session rows in the database, and keeps the sessions of several account sets
 * in one flat table model. The free functions work on a Connection and do not touch the model;
 * rows such as ReadSessions() returns enter it through merge(). An entry is identified by account
 * set number and user id together, since the same user id may occur in several sets. Changes to
 * the entries are announced row by row, so attached views can follow them.
 */
#include "controller/SessionList.h"

#include "controller/TscTexts.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QSet>

namespace ck {

// The cut-off itself is included: at 12:00:00 with 300 seconds, a row last refreshed at 11:55:00
// goes and one at 11:55:01 stays. Null needs its own test because a comparison with null is not
// true in SQL.
int PurgeSessions(Connection &db, const QDateTime &serverNow, int onlineSeconds)
{
    const QDateTime cutOff = serverNow.addSecs(-qint64(onlineSeconds));
    return db.exec(QStringLiteral("delete from SYS500E where S500E_003 is null or S500E_003<=?"), {cutOff});
}

// The values are read by position, so the select list and the indexes 0 to 6 below must change
// together. The order by user name is also the order in which merge() appends new users.
QList<SessionRow> ReadSessions(Connection &db)
{
    QList<SessionRow> rows;
    auto cur = db.select(QStringLiteral(
        "select A.S500E_001,B.S500A_002,A.S500E_002,A.S500E_003,A.S500E_004,A.S500E_005,A.S500E_006 "
        "from SYS500E A join SYS500A B on B.S500A_001=A.S500E_001 order by B.S500A_002"));
    while (cur->next()) {
        SessionRow r;
        r.userId = cur->value(0).toLongLong();
        r.userName = cur->value(1).toString();
        r.login = Dialect::toDateTime(cur->value(2));
        r.last = Dialect::toDateTime(cur->value(3));
        r.ip = cur->value(4).toString();
        r.computer = cur->value(5).toString();
        r.state = cur->value(6).toInt();
        rows.append(r);
    }
    return rows;
}

// Works on the database alone; an entry in the list stays until removeEntry() or the next merge()
// drops it.
int LogoutUser(Connection &db, qint64 userId)
{
    return db.exec(QStringLiteral("delete from SYS500E where S500E_001=?"), {userId});
}

// The function must be callable, as headerData() and data() call it without a test.
SessionList::SessionList(std::function<QString(const char *)> text, QObject *parent)
    : QAbstractTableModel(parent)
    , m_text(std::move(text))
{
}

// An entry still present is overwritten in place and keeps its row. If a user occurs twice in
// `rows`, the second finds the entry of the first and replaces it, so one entry remains. Empty
// `rows` removes all entries of this account set; other sets are not touched.
void SessionList::merge(int number, const QString &name, const QList<SessionRow> &rows)
{
    QSet<qint64> present;
    for (const SessionRow &row : rows) {
        present.insert(row.userId);
        bool found = false;
        for (int i = 0; i < m_entries.size(); ++i) {
            Entry &e = m_entries[i];
            if (e.number == number && e.session.userId == row.userId) {
                e.database = name;
                e.session = row;
                Q_EMIT dataChanged(index(i, 0), index(i, ColumnCount - 1));
                found = true;
                break;
            }
        }
        if (!found) {
            beginInsertRows(QModelIndex(), int(m_entries.size()), int(m_entries.size()));
            m_entries.append({number, name, row});
            endInsertRows();
        }
    }
    // Runs from the end, so that a removal shifts only rows already checked: with rows 3 and 4
    // both gone, removing 4 first leaves 3 where it was.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries.at(i).number == number && !present.contains(m_entries.at(i).session.userId)) {
            beginRemoveRows(QModelIndex(), i, i);
            m_entries.removeAt(i);
            endRemoveRows();
        }
    }
}

// An empty `numbers` empties the whole list.
void SessionList::keepOnly(const QList<int> &numbers)
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (!numbers.contains(m_entries.at(i).number)) {
            beginRemoveRows(QModelIndex(), i, i);
            m_entries.removeAt(i);
            endRemoveRows();
        }
    }
}

void SessionList::removeEntry(int number, qint64 userId)
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries.at(i).number == number && m_entries.at(i).session.userId == userId) {
            beginRemoveRows(QModelIndex(), i, i);
            m_entries.removeAt(i);
            endRemoveRows();
        }
    }
}

// A valid parent is a cell of the table, and cells have no children.
int SessionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SessionList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SessionList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    // The two id roles give the same answer in every column, so a caller can ask any cell of the
    // row.
    if (role == AccountSetRole)
        return e.number;
    if (role == UserIdRole)
        return e.session.userId;
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColDatabase || index.column() == ColUser ? QVariant()
                                                                          : QVariant(int(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return {};
    // With year first and fixed widths, sorting these texts, as the grid's proxy does, also sorts
    // by time. An invalid time gives an empty text.
    const auto time = [](const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    switch (index.column()) {
    case ColDatabase: return e.database;
    case ColUser: return e.session.userName;
    case ColLogin: return time(e.session.login);
    case ColLast: return time(e.session.last);
    case ColIp: return e.session.ip;
    case ColComputer: return e.session.computer;
    case ColStatus:
        if (e.session.state == 0)
            return m_text(tsc::kStateActive);
        if (e.session.state == 1)
            return m_text(tsc::kStateInactive);
        // A state other than 0 and 1 is shown as its number.
        return QString::number(e.session.state);
    default: return {};
    }
}

QVariant SessionList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Must list the ids in the order of enum Column, because the section number is the index.
    static const char *const ids[] = {tsc::kColDatabase, tsc::kColUser, tsc::kColLogin,
                                      tsc::kColLast, tsc::kColIp, tsc::kColComputer, tsc::kColStatus};
    return section >= 0 && section < ColumnCount ? m_text(ids[section]) : QVariant();
}

} // namespace ck
