// The baseline of the start-up benchmark: start a process, read the
// account-set list of the catalogue in the current folder through the
// SQLite C interface, end. Prints the number of account sets.
#include <sqlite3.h>

#include <cstdio>

int main()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2("VeSys.ves", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "VeSys.ves: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_stmt *st = nullptr;
    int rows = 0;
    if (sqlite3_prepare_v2(db, "SELECT FNo,FName,FPath,FType FROM VeDatabase ORDER BY FNo", -1, &st, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            sqlite3_column_text(st, 1);
            sqlite3_column_text(st, 2);
            ++rows;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("%d\n", rows);
    return rows > 0 ? 0 : 2;
}
