/*
 * Runs a dialog for editing the formula of an item or, when FFunction is set, of a stored
 * function. The constructor builds the widgets, and OpenData, called by the owner or by the first
 * show, fills the lists of insertable words and loads a stored function in UPD mode.
 * Double-clicked entries go into the editor through insertEntry. Check compiles the text, and OK
 * either compiles it and closes or saves the function; both report errors through showError, which
 * moves the cursor to the place. CodeColors attaches the highlighter, which colours one line at a
 * time.
 */
#include "corekit/ui/VeFormula.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DialogButtons.h"

#include <QtCore/QSet>
#include <QtGui/QFontDatabase>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

// These are text ids, not texts: textOf turns them into wording whenever SetInterface or OpenData
// runs, so nothing here is shown directly.
const QString kTitleItem = QStringLiteral("CKF00004001");
const QString kTitleFunction = QStringLiteral("CKF00004002");
const QString kItemLabel = QStringLiteral("CKF00004003");
const QString kFunctionLabel = QStringLiteral("CKF00004004");
const QString kCaption = QStringLiteral("CKF00004005");
const QString kParameters = QStringLiteral("CKF00004006");
const QString kKind = QStringLiteral("CKF00004007");
// The order matters: the index in the combo filled from this array is stored as the function's
// kind and is set back from it, so a moved entry would change the meaning of saved kinds.
const QString kKindTexts[] = {QStringLiteral("CKF00004008"), QStringLiteral("CKF00004009"),
                              QStringLiteral("CKF00004010")};
const QString kItemsTitle = QStringLiteral("CKF00004011");
const QString kNamesTitle = QStringLiteral("CKF00004012");
const QString kFunctionsTitle = QStringLiteral("CKF00004013");
const QString kCheck = QStringLiteral("CKF00004014");
const QString kOk = QStringLiteral("CKF00004015");
const QString kCancel = QStringLiteral("CKF00004016");
const QString kCompiles = QStringLiteral("CKF00004017");
const QString kFormulaLabel = QStringLiteral("CKF00004018");
const QString kListHint = QStringLiteral("CKF00004019");

// Holds the text an entry puts into the formula, which can differ from the text it shows in the
// list.
constexpr int kInsertRole = Qt::UserRole;

// --- colours -----------------------------------------------------------------

class FormulaHighlighter : public QSyntaxHighlighter
{
public:
    explicit FormulaHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
    {
        setObjectName(QStringLiteral("FormulaHighlighter"));
        m_keyword.setForeground(QColor(0, 0, 160));
        m_keyword.setFontWeight(QFont::Bold);
        m_name.setForeground(QColor(0, 120, 120));
        m_function.setForeground(QColor(128, 0, 128));
        m_item.setForeground(QColor(160, 40, 0));
        m_text.setForeground(QColor(0, 128, 0));
        m_number.setForeground(QColor(150, 90, 0));
        m_comment.setForeground(Qt::gray);
        m_comment.setFontItalic(true);
        // The highlighter isn't told which module the formula belongs to, so it gathers the words
        // of both. They are kept in lower case because highlightBlock lowers each word before
        // looking it up.
        for (formula::Module m : {formula::Module::Attendance, formula::Module::Payroll}) {
            for (const QString &n : formula::names(m))
                m_names.insert(n.toLower());
            for (const QString &f : formula::builtinFunctions(m))
                m_functions.insert(f.toLower());
        }
        m_names.insert(QStringLiteral("result"));
    }

    // Switches colouring off. A change shows only after a rehighlight, which CodeColors triggers.
    bool plain = false;

protected:
    // Scans one line from left to right, each branch consuming a whole token so that its content
    // isn't examined again: a // inside quotes stays text, and a quote inside braces stays
    // comment. Only brace comments carry over to the next line, through the block state.
    void highlightBlock(const QString &line) override
    {
        // State 1 means that the line ends inside an open brace comment. It starts at 0 here, so
        // the early returns below leave it closed unless they set 1 themselves. Qt goes on to the
        // next line when this state changes, which recolours the lines after a newly opened or
        // closed comment.
        setCurrentBlockState(0);
        if (plain)
            return;
        qsizetype i = 0;
        const qsizetype n = line.size();
        // The line begins inside a comment opened earlier. Without a closing brace the whole line
        // is comment and passes the state on. Otherwise scanning resumes after the brace: in "end
        // } x" the brace is at 4, so 5 characters are coloured and i becomes 5.
        if (previousBlockState() == 1) {
            const qsizetype end = line.indexOf(QLatin1Char('}'));
            if (end < 0) {
                setFormat(0, int(n), m_comment);
                setCurrentBlockState(1);
                return;
            }
            setFormat(0, int(end + 1), m_comment);
            i = end + 1;
        }
        while (i < n) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('{')) {
                const qsizetype end = line.indexOf(QLatin1Char('}'), i);
                if (end < 0) {
                    setFormat(int(i), int(n - i), m_comment);
                    setCurrentBlockState(1);
                    return;
                }
                setFormat(int(i), int(end - i + 1), m_comment);
                i = end + 1;
            } else if (c == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('/')) {
                setFormat(int(i), int(n - i), m_comment);
                return;
            } else if (c == QLatin1Char('\'')) {
                // A doubled quote is part of the text, not its end. In 'it''s' the quotes at 3 and
                // 4 are skipped as a pair and the one at 6 ends the text, so 7 characters are
                // coloured.
                qsizetype j = i + 1;
                while (j < n) {
                    if (line.at(j) == QLatin1Char('\'')) {
                        if (j + 1 < n && line.at(j + 1) == QLatin1Char('\'')) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                // For text without a closing quote j has reached n, so qMin keeps the coloured
                // length within the line. The next i is then past n and ends the loop.
                setFormat(int(i), int(qMin(j + 1, n) - i), m_text);
                i = j + 1;
            } else if (c == QLatin1Char('[')) {
                const qsizetype end = line.indexOf(QLatin1Char(']'), i);
                // An item reference without its closing bracket is coloured to the end of the
                // line, but not beyond it.
                const qsizetype stop = end < 0 ? n : end + 1;
                setFormat(int(i), int(stop - i), m_item);
                i = stop;
            } else if (c.isDigit()) {
                // Takes any run of digits and dots, without checking that it is a valid number.
                qsizetype j = i;
                while (j < n && (line.at(j).isDigit() || line.at(j) == QLatin1Char('.')))
                    ++j;
                setFormat(int(i), int(j - i), m_number);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                qsizetype j = i;
                while (j < n && (line.at(j).isLetterOrNumber() || line.at(j) == QLatin1Char('_')))
                    ++j;
                // The order of the tests decides the colour of a word found in several sets:
                // function first, then name, then reserved word. Other identifiers keep the
                // default colour.
                const QString word = line.mid(i, j - i).toLower();
                if (m_functions.contains(word))
                    setFormat(int(i), int(j - i), m_function);
                else if (m_names.contains(word))
                    setFormat(int(i), int(j - i), m_name);
                else if (formula::isReservedName(word))
                    setFormat(int(i), int(j - i), m_keyword);
                i = j;
            } else {
                ++i;
            }
        }
    }

private:
    QTextCharFormat m_keyword, m_name, m_function, m_item, m_text, m_number, m_comment;
    QSet<QString> m_names;
    QSet<QString> m_functions;
};

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Passing the list to the item's constructor also appends the item and gives the list ownership of
// it, so no addItem call is needed.
void addEntry(QListWidget *list, const QString &shown, const QString &insert, const QString &tip = QString())
{
    auto *entry = new QListWidgetItem(shown, list);
    entry->setData(kInsertRole, insert);
    if (!tip.isEmpty())
        entry->setToolTip(tip);
}

} // namespace

// Creates the widgets without their wording. Labels and boxes carry a text id in the "textId"
// property, which SetInterface resolves, so that call has to come last, when every widget it
// touches exists.
TVeFormulaForm::TVeFormulaForm(QWidget *parent) : TBas100_01Form(QStringLiteral("SYS990"), parent)
{
    setObjectName(QStringLiteral("VeFormulaForm"));
    auto *outer = new QVBoxLayout(this);
    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    outer->addWidget(lblItem);

    auto *functionRow = new QWidget(this);
    functionRow->setObjectName(QStringLiteral("pnlFunction"));
    auto *functionForm = new QFormLayout(functionRow);
    functionForm->setContentsMargins(0, 0, 0, 0);
    edtCaption = new QLineEdit(functionRow);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    edtCaption->setMaxLength(50);
    edtParams = new QLineEdit(functionRow);
    edtParams->setObjectName(QStringLiteral("edtParams"));
    cbKind = new QComboBox(functionRow);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    const QString rowIds[] = {kCaption, kParameters, kKind};
    QWidget *rowEditors[] = {edtCaption, edtParams, cbKind};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(functionRow);
        label->setProperty("textId", rowIds[i]);
        label->setBuddy(rowEditors[i]);
        functionForm->addRow(label, rowEditors[i]);
    }
    outer->addWidget(functionRow);

    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *formulaLabel = new QLabel(left);
    formulaLabel->setProperty("textId", kFormulaLabel);
    reFormula = new QTextEdit(left);
    reFormula->setObjectName(QStringLiteral("reFormula"));
    // Pasted text loses its formatting, so colours in the editor come from the highlighter alone.
    reFormula->setAcceptRichText(false);
    reFormula->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    reFormula->setMinimumSize(360, 220);
    formulaLabel->setBuddy(reFormula);
    leftLayout->addWidget(formulaLabel);
    leftLayout->addWidget(reFormula, 1);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    lbItems = makeList(right, "lbItems");
    lbNames = makeList(right, "lbNames");
    lbFunctions = makeList(right, "lbFunctions");
    const QString titles[] = {kItemsTitle, kNamesTitle, kFunctionsTitle};
    QListWidget *lists[] = {lbItems, lbNames, lbFunctions};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(right);
        box->setProperty("textId", titles[i]);
        auto *boxLayout = new QVBoxLayout(box);
        // The lists were created as children of the right pane; adding them to the layout moves
        // them into their group box.
        boxLayout->addWidget(lists[i]);
        // The item list gets twice the stretch of each of the other two.
        rightLayout->addWidget(box, i == 0 ? 2 : 1);
        connect(lists[i], &QListWidget::itemDoubleClicked, this, &TVeFormulaForm::insertEntry);
    }
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    outer->addWidget(splitter, 1);

    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    outer->addWidget(lblResult);

    const DialogButtons buttons = addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnCancel = buttons.exit;
    bbtnCheck = new QPushButton(this);
    bbtnCheck->setObjectName(QStringLiteral("bbtnCheck"));
    buttons.row->insertWidget(0, bbtnCheck);
    connect(bbtnCheck, &QPushButton::clicked, this, [this] { bbtnCheckClick(); });
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });

    resize(820, 560);
    SetInterface();
}

TVeFormulaForm::~TVeFormulaForm() = default;

// Can run repeatedly. The constructor calls it once, and OpenData calls it again because the
// window title depends on FFunction, which the owner sets after construction.
void TVeFormulaForm::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(textOf(FFunction ? kTitleFunction : kTitleItem));
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString id = w->property("textId").toString();
        if (id.isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(textOf(id));
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            box->setTitle(textOf(id));
    }
    // Clearing the combo loses the selection, so the index is kept and put back after refilling.
    // An index of -1, as on the first run, is restored too and undoes the automatic choice of the
    // first added entry.
    const int kind = cbKind->currentIndex();
    cbKind->clear();
    for (const QString &id : kKindTexts)
        cbKind->addItem(textOf(id));
    cbKind->setCurrentIndex(kind);
    bbtnCheck->setText(textOf(kCheck));
    bbtnOk->setText(textOf(kOk));
    bbtnCancel->setText(textOf(kCancel));
    for (QListWidget *list : {lbItems, lbNames, lbFunctions})
        list->setToolTip(textOf(kListHint));
}

// Falls back to attendance when FModule doesn't map to a formula module.
formula::Module TVeFormulaForm::module() const
{
    return formulaModule(FModule).value_or(formula::Module::Attendance);
}

// Needs FFunction, FModule, FItemCode, FItemName and FMode to be set beforehand. It replaces the
// editor's text only for a stored function found in UPD mode; in other cases the text given to
// setFormula stays.
void TVeFormulaForm::OpenData()
{
    // Keeps showEvent from loading a second time over what the owner has set up after calling this
    // itself.
    m_opened = true;
    SetInterface();
    findChild<QWidget *>(QStringLiteral("pnlFunction"))->setVisible(FFunction);
    if (FFunction)
        lblItem->setText(textOf(kFunctionLabel) + QLatin1Char(' ') + FItemCode.trimmed());
    else
        lblItem->setText(textOf(kItemLabel) + QStringLiteral(" [") + FItemCode.trimmed() + QStringLiteral("] ")
                         + FItemName.trimmed());
    // Emptied first so that a repeated call doesn't list entries twice.
    lbItems->clear();
    lbNames->clear();
    lbFunctions->clear();
    runAction([&] {
        Connection &db = accountSetConnection();
        const formula::Module m = module();
        const QString itemSql = m == formula::Module::Attendance
                                    ? QStringLiteral("select C150_002,C150_003 from CWA150 order by C150_007,C150_002")
                                    : QStringLiteral("select P150_002,P150_003 from PAY150 order by P150_007,P150_002");
        const auto cursor = db.select(itemSql);
        while (cursor->next()) {
            const QString code = cursor->value(0).toString().trimmed();
            // Shows code and name but inserts the bracketed code only: code A01 with name Basic is
            // listed as "[A01] Basic" and inserts "[A01]".
            addEntry(lbItems, QStringLiteral("[") + code + QStringLiteral("] ") + cursor->value(1).toString(),
                     QStringLiteral("[") + code + QStringLiteral("]"));
        }
        for (const QString &name : formula::names(m))
            addEntry(lbNames, name, name);
        // Inserts the start of an assignment rather than the bare word.
        addEntry(lbNames, QStringLiteral("Result"), QStringLiteral("Result := "));
        for (const QString &f : formula::builtinFunctions(m))
            addEntry(lbFunctions, f + QStringLiteral("()"), f + QStringLiteral("()"));
        for (const StoredFunction &f : loadFunctions(db, m)) {
            // The function being edited is left out, so its own list doesn't offer a call to
            // itself.
            if (FFunction && f.name.compare(FItemCode.trimmed(), Qt::CaseInsensitive) == 0)
                continue;
            // The parameters are shown for information only: "Rate(a, b)" inserts "Rate()", and
            // the trailing parentheses make insertEntry place the cursor between them.
            addEntry(lbFunctions, f.name + QStringLiteral("(") + f.parameters.join(QStringLiteral(", ")) + QStringLiteral(")"),
                     f.name + QStringLiteral("()"), f.caption);
        }
        if (FFunction) {
            // Stays 0 unless a stored function is found below; bbtnOkClick passes it on as the id
            // to save under.
            m_functionId = 0;
            // The kind starts as that of the form's module, and a stored function replaces it with
            // its own.
            const int ownKind = m == formula::Module::Attendance ? kFunctionAttendance : kFunctionPayroll;
            cbKind->setCurrentIndex(ownKind);
            edtCaption->setText(FItemName.isEmpty() ? FItemCode.trimmed() : FItemName);
            if (FMode == QLatin1String("UPD")) {
                if (const std::optional<StoredFunction> f = findFunction(db, FItemCode)) {
                    // The name as stored, however the caller spelt it.
                    FItemCode = f->name;
                    // The label was built above from the caller's spelling, so it is set again.
                    lblItem->setText(textOf(kFunctionLabel) + QLatin1Char(' ') + f->name);
                    m_functionId = f->id;
                    cbKind->setCurrentIndex(f->kind);
                    edtCaption->setText(f->caption);
                    edtParams->setText(formatParameterNames(f->parameters));
                    setFormula(f->body);
                }
            }
        }
    });
    CodeColors(reFormula, false);
}

// Loads the data on the first show if the owner hasn't called OpenData, before the base class
// handles the event.
void TVeFormulaForm::showEvent(QShowEvent *event)
{
    if (!m_opened)
        OpenData();
    TBas100_01Form::showEvent(event);
}

QString TVeFormulaForm::formula() const
{
    return reFormula->toPlainText();
}

void TVeFormulaForm::setFormula(const QString &formulaText)
{
    reFormula->setPlainText(formulaText);
}

// Inserts at the cursor, replacing any selection. textCursor returns a copy, so the moved cursor
// takes effect only once it is set back on the editor.
void TVeFormulaForm::insertEntry(QListWidgetItem *entry)
{
    if (!entry)
        return;
    const QString insert = entry->data(kInsertRole).toString();
    QTextCursor cursor = reFormula->textCursor();
    cursor.insertText(insert);
    // Calls leave the cursor between the parentheses.
    if (insert.endsWith(QLatin1String("()")))
        cursor.movePosition(QTextCursor::PreviousCharacter);
    reFormula->setTextCursor(cursor);
    reFormula->setFocus(Qt::OtherFocusReason);
}

// Keeps the error in m_lastError, puts the message in the result label and in a message box, and
// moves the cursor to the place if it lies in the edited text.
void TVeFormulaForm::showError(const formula::Diagnostic &error)
{
    m_lastError = error;
    const QString sentence = formula::message(error, [](const QString &id) { return Commfun::GetDBString(id, 1); });
    lblResult->setText(sentence);
    // An error inside another function's body has no place in this text.
    if (error.line > 0 && (error.function.isEmpty() || (FFunction && error.function.compare(FItemCode.trimmed(),
                                                                                         Qt::CaseInsensitive) == 0))) {
        // Lines and columns of a diagnostic count from 1, blocks and cursor steps from 0. A
        // block's length includes its separator, so one less is the end of the text: in "x := 1"
        // (length 7) column 9 gives min(8, 6) = 6, the end of that line instead of a place in the
        // next.
        const QTextBlock block = reFormula->document()->findBlockByNumber(error.line - 1);
        if (block.isValid()) {
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                qMin(error.column - 1, qMax(0, block.length() - 1)));
            reFormula->setTextCursor(cursor);
        }
    }
    reFormula->setFocus(Qt::OtherFocusReason);
    Commfun::ShowMsg(sentence, 1);
}

// Compiles the text as it stands in the editor and saves nothing. Warnings are listed in the
// result label but still count as success; only an error gives false.
bool TVeFormulaForm::bbtnCheckClick()
{
    m_lastError.reset();
    bool ok = false;
    QStringList warnings;
    runAction([&] {
        Connection &db = accountSetConnection();
        const auto lookup = [](const QString &id) { return Commfun::GetDBString(id, 1); };
        formula::Compilation c;
        if (FFunction) {
            formula::Catalogue catalogue = loadFormulaCatalogue(db, module());
            // The stored version of this function is taken out of the catalogue, because the text
            // in the editor is compiled in its place under the same name.
            catalogue.functions.removeIf([this](const formula::Function &f) {
                return f.name.compare(FItemCode.trimmed(), Qt::CaseInsensitive) == 0;
            });
            c = formula::compileFunction({FItemCode.trimmed(), parseParameterNames(edtParams->text()), formula()},
                                         catalogue);
        } else {
            c = formula::compile(formula(), loadFormulaCatalogue(db, module()), FItemID, FItemCode);
        }
        if (!c.ok()) {
            showError(c.error);
            return;
        }
        for (const formula::Diagnostic &w : c.warnings)
            warnings.append(formula::message(w, lookup));
        // Reached only when everything before it went through, so an early return leaves the
        // result false.
        ok = true;
    });
    // After a compile error the label keeps the sentence that showError put there.
    if (ok)
        lblResult->setText(warnings.isEmpty() ? textOf(kCompiles) : warnings.join(QLatin1Char('\n')));
    return ok;
}

// For an item, OK only checks and closes; the text remains available through formula(). For a
// function it saves, and the dialog stays open unless the save succeeded.
bool TVeFormulaForm::bbtnOkClick()
{
    if (!FFunction) {
        if (!bbtnCheckClick())
            return false;
        accept();
        return true;
    }
    m_lastError.reset();
    bool saved = false;
    runAction([&] {
        StoredFunction f;
        f.id = m_functionId;
        // With nothing chosen the combo gives -1, which is stored as kind 0.
        f.kind = qMax(0, cbKind->currentIndex());
        f.name = FItemCode.trimmed();
        f.caption = edtCaption->text().trimmed();
        f.parameters = parseParameterNames(edtParams->text());
        f.body = formula();
        const FunctionCheck check = saveFunction(accountSetConnection(), f);
        if (check.formulaError) {
            showError(*check.formulaError);
            return;
        }
        if (!check.ok()) {
            // Only the first problem is reported. One about S990_006 points to the parameter box,
            // any other to the formula editor.
            const FieldProblem &p = check.problems.first();
            showProblem(p, p.field == QLatin1String("S990_006") ? static_cast<QWidget *>(edtParams)
                                                                 : static_cast<QWidget *>(reFormula));
            return;
        }
        // Taken from f after the save, so a further OK on this form uses the id that f holds then.
        m_functionId = f.id;
        saved = true;
    });
    if (!saved)
        return false;
    setQueryAgain(true);
    accept();
    return true;
}

} // namespace ck

// Can be called repeatedly for the same editor: the first call creates the highlighter, later ones
// only change its mode and recolour the text. A null editor is ignored.
void CodeColors(QTextEdit *edit, bool plain)
{
    if (!edit)
        return;
    QTextDocument *document = edit->document();
    // The class has no Q_OBJECT macro, so it is searched for by its Qt base class and the object
    // name its constructor sets. That name is what justifies the cast; another highlighter on the
    // document must not use it.
    auto *highlighter = static_cast<ck::FormulaHighlighter *>(
        document->findChild<QSyntaxHighlighter *>(QStringLiteral("FormulaHighlighter")));
    if (!highlighter)
        highlighter = new ck::FormulaHighlighter(document);
    highlighter->plain = plain;
    highlighter->rehighlight();
}
