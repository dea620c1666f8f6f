// Backing up and restoring an account set.
//
// SQLite (kind 0): the backup is a copy of the database made with SQLite's
// online backup API from the open connection (the file is in WAL mode, so
// the file itself is never copied), in rollback-journal mode so that it is
// one self-contained file. A restore checks the file first (an SQLite file,
// whole, holding an account set) and then copies it into the open
// connection with the same API: one step, all or nothing, and the session
// goes on with the restored data.
//
// PostgreSQL (kind 1): pg_dump in its custom format. A restore loads the
// file into a new database first; only when that succeeds is the account
// set's database swapped for it, both renames in one transaction (other
// sessions on it are ended), and the connection opened again. A damaged
// file, a failed swap or a process killed during the swap therefore leaves
// the account set as it was. The restored copy and the old data carry a
// mark until they take the live name or are dropped: what a restore ended
// from outside left behind (<name>_rs<n>, <name>_ol<n>) is dropped by the
// next restore of that account set, which takes a lock per account set so
// that it never drops what a running one works on. Passwords reach pg_dump
// and pg_restore through PGPASSWORD in the child's environment only; an
// account set without one leaves them libpq's password file and
// environment.
//
// A backup is written under a temporary name in the target folder and
// renamed when whole. Failures throw ck::DbError with a text id:
//   SYS40001008  the backup folder does not exist (the exit backup checks
//                the folder itself and says UMS10000343)
//   SYS40001010  the backup failed (reason)
//   SYS41001010  the file is no whole backup of this kind of account set
//   SYS41001011  the restore failed (reason); the account set is unchanged
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace ck {

class Connection;

// The backup folder: `param` ("SYS0017") trimmed, or the home folder's
// Data/ when empty; always with a trailing '/' ('\' is read as '/').
QString backupFolder(const QString &param);

// The stem of backup names of the account set stored at `accountSetPath`
// (its FPath): the file or database name without folder and extension.
QString backupStem(const QString &accountSetPath);

// latest false: the name (no folder, no extension) of a new backup taken
// on `date`: stem + "_" + yyyyMMdd. latest true: the path of the newest
// ".dat" backup of the stem in `folder`, empty when there is none.
QString GetBackupFile(const QString &folder, const QString &stem, const QDateTime &date, bool latest);

// Writes a backup of the account set open on `db` to `path` (replacing a
// file of that name only once the new one is whole).
void backupAccountSet(Connection &db, const QString &path);

// Replaces the account set open on `db` by the backup `path`; `db` is open
// on the account set again afterwards, whether it succeeded or not.
void restoreAccountSet(Connection &db, const QString &path);

} // namespace ck

namespace Commfun {

// The session's backup folder (from "SYS0017") and GetBackupFile for the
// session's account set.
QString GetBackupFolder();
QString GetBackupFile(const QDateTime &date, bool latest);

} // namespace Commfun
