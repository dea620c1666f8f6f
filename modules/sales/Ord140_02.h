// TOrd140_02Form: the special price rule wizard. Page 1 the header, page 2
// the conditions, page 3 the range dimension with its members and price
// breaks, page 4 a summary; finishing saves the whole rule through the
// sales rules (ord::saveRule, one transaction). OpenData(id): the rule of
// that id, or a new one for 0.
//
// The pages edit one ord::SpecialRule; the switch rules of page 1 and the
// page 3 logic are the rules' (OrdSpecial.h). A tree condition (item class,
// customer class, region) keeps the id of the node chosen; a code condition
// the id of the row its code names.
#pragma once

#include "OrdSpecial.h"

#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_More.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ck {
class CodeBox;
class DateEdit;
}

class TOrd140_02Form : public TBas200_17Form
{
    Q_OBJECT

public:
    explicit TOrd140_02Form(QWidget *parent = nullptr);
    ~TOrd140_02Form() override;

    void OpenData(qint64 id);
    // The rule written by the last save (0: none).
    qint64 savedId() const { return m_savedId; }

    void SetInterface() override;
    void GetDataInfo() override;
    void SetEmptyInit() override;
    void InsertInit() override;

    void ActSetPage1();
    void ActSetPage2();
    void ActSetPage3();
    void ActSetPage4();
    void ActCheckPage1();
    void ActCheckPage2();
    void ActCheckPage3();
    void ActCheckPage4();

    // Switches, as clicking them does.
    void cbSumDisClick();
    void cbTypeChange();
    void cbOrderClick();
    void conditionClick(int dimension);
    void cbRangeChange();
    void cbSameClick();
    // Members and breaks (page 3).
    void tlbInsertClick();
    void tlbDeleteClick();
    void tlbLocateClick();
    void addBreak();
    void deleteBreak();
    // Adds members by id as the picker's OK does.
    void addMembers(const QList<qint64> &ids);
    void setCurrentMember(int row);

    // The rule as the pages hold it.
    ord::SpecialRule rule() const;

    // Page 1.
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QComboBox *cbCurr = nullptr;
    ck::DateEdit *edtFromDate = nullptr;
    ck::DateEdit *edtToDate = nullptr;
    QComboBox *cbType = nullptr;
    QLineEdit *edtSeqNo = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QCheckBox *cbSumDis = nullptr;
    QComboBox *cbAmtType = nullptr;
    QCheckBox *cbOrder = nullptr;
    // Page 2: the box of each condition in dimension order, its code box
    // (item, customer, grades, salesman) or tree (classes, region), and the
    // name shown beside a code.
    QGroupBox *gbItem = nullptr, *gbCust = nullptr, *gbSale = nullptr, *gbRegion = nullptr;
    std::array<QCheckBox *, ord::kDimensions> conditionBoxes{};
    std::array<ck::CodeBox *, ord::kDimensions> codeBoxes{};
    std::array<QLineEdit *, ord::kDimensions> nameEdits{};
    std::array<QComboBox *, ord::kDimensions> treeBoxes{};
    // Page 3.
    QComboBox *cbRange = nullptr;
    QCheckBox *cbSame = nullptr;
    QTableWidget *dbgOrd140B = nullptr;
    QTableWidget *dbgOrd140C = nullptr;
    QPushButton *tlbInsert = nullptr, *tlbDelete = nullptr, *tlbLocate = nullptr, *btnAddBreak = nullptr,
                *btnDeleteBreak = nullptr;
    // Page 4: code, name, currency, from, to, type.
    std::array<QLabel *, 6> lblFinish{};

private:
    QWidget *buildPage1();
    QWidget *buildPage2();
    QWidget *buildPage3();
    QWidget *buildPage4();
    void loadLookups();
    void showMembers();
    void showBreaks();
    void takeBreakEdits();
    qint64 currentMember() const;
    void setConditionEnabled();
    void showConditionRow(int dimension, qint64 id);
    // The id a ticked condition names (0: none found).
    qint64 conditionId(int dimension) const;
    // Shows a problem and focuses its control; aborts the action.
    [[noreturn]] void refuse(const QString &textId, QWidget *focus);

    qint64 m_id = 0;
    qint64 m_savedId = 0;
    bool m_loading = false;
    // Members and breaks live in the rule between pages.
    ord::SpecialRule m_range;
    QList<std::pair<QString, QString>> m_memberTexts;   // code, name of each member
    QList<int> m_shownBreaks;                          // break index of each grid row
    std::array<ck::Query, ord::kDimensions> m_lookups;
    std::array<qint64, ord::kDimensions> m_conditionIds{};
    QStringList m_dimensionNames;
    QStringList m_typeNames;
};
