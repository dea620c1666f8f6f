// langtool: builds Languages.dat from the lang/*.tsv sources, and fills empty
// traditional-Chinese columns of a source from the simplified ones.
//
//   langtool build -o Languages.dat lang/*.tsv
//   langtool check lang/*.tsv     (also the script and spelling of the Chinese texts)
//   langtool fill lang/mine.tsv...
#include "tools/langtool/LangFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cstdio>

namespace {

// The bytes from toLocal8Bit() live in a temporary until the end of the statement, so constData()
// is only good inside this one call.
void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

// Returns 2 so that a wrong command line can be told from failed work, which exits with 1.
int usage()
{
    print(stderr, QStringLiteral("usage: langtool build -o <Languages.dat> <file.tsv>...\n"
                                 "       langtool check <file.tsv>...\n"
                                 "       langtool fill <file.tsv>..."));
    return 2;
}

// Reports every problem as "file:line: message" so editors and the build
// log point at the line.
bool parse(const QStringList &files, QList<ck::langtool::Entry> *entries)
{
    // All files go in at once, because an id given in two files only shows when they are parsed
    // together.
    const ck::langtool::ParseResult result = ck::langtool::parseFiles(files);
    for (const ck::langtool::Problem &p : result.problems)
        print(stderr, p.toString());
    // One problem is enough to withhold the result: *entries is written only when the sources have
    // none.
    if (!result.ok()) {
        print(stderr, QStringLiteral("langtool: %1 problem(s) in the language sources").arg(result.problems.size()));
        return false;
    }
    *entries = result.entries;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();

    if (command == QLatin1String("build")) {
        QString out;
        QStringList files;
        // -o may stand before, between or after the sources. As the last argument it has no value
        // and counts as a file, so "build a.tsv -o" leaves out empty and ends in the usage text.
        for (int i = 0; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("-o") && i + 1 < args.size())
                out = args.at(++i);
            else
                files.append(args.at(i));
        }
        if (out.isEmpty() || files.isEmpty())
            return usage();
        QList<ck::langtool::Entry> entries;
        if (!parse(files, &entries))
            return 1;
        QString error;
        if (!ck::langtool::buildDatabase(entries, out, &error)) {
            print(stderr, QStringLiteral("langtool: %1").arg(error));
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("check")) {
        if (args.isEmpty())
            return usage();
        QList<ck::langtool::Entry> entries;
        if (!parse(args, &entries))
            return 1;
        // Runs after parse() succeeded, so the entries come from sources without an empty column.
        const QList<ck::langtool::Problem> chinese = ck::langtool::checkChinese(entries);
        for (const ck::langtool::Problem &p : chinese)
            print(stderr, p.toString());
        return chinese.isEmpty() ? 0 : 1;
    }
    if (command == QLatin1String("fill")) {
        if (args.isEmpty())
            return usage();
        // No parse() here, since the parser reports the empty columns that fill is meant to
        // complete. Files are rewritten one by one, so those before a failing one stay filled.
        for (const QString &file : std::as_const(args)) {
            QString error;
            const int filled = ck::langtool::fillTraditional(file, &error);
            // 0 is a success with nothing to fill; only a negative count is a failure.
            if (filled < 0) {
                print(stderr, QStringLiteral("langtool: %1").arg(error));
                return 1;
            }
            print(stdout, QStringLiteral("%1: %2 line(s) filled").arg(file).arg(filled));
        }
        return 0;
    }
    return usage();
}
