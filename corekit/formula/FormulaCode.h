// Inside the formula engine: the compiled form of a formula, shared by the
// compiler and the evaluator.
//
// A program is a list of units: unit 0 is the formula, the others the user
// functions it calls. A unit is code for a stack machine whose names are
// already resolved: locals and parameters to frame slots, items and the
// like to catalogue indexes, so an evaluation never looks up a string.
// A unit's frame holds its locals (slot 0 Result, then the parameters, then
// the other locals) followed by its value stack.
#pragma once

#include "corekit/formula/Formula.h"

#include <QtCore/QString>

#include <vector>

namespace ck::formula::detail {

enum class Kind : quint8 { Empty, Number, Text, Bool, Date };

struct Value
{
    Kind kind = Kind::Empty;
    double num = 0;   // a number, a boolean (0 or 1), a date (Julian day)
    QString text;     // read only when kind is Text
};

// The run's arguments as PushArg reads them.
enum Arg : qint32 { ArgDays, ArgHours, ArgYear, ArgPeriod, ArgEmpId, ArgStartDate, ArgEndDate };

enum class Op : quint8 {
    PushNum,      // n
    PushText,     // a: text of the unit
    PushBool,     // a: 0 or 1
    PushArg,      // a: Arg
    PushItem,     // a: item index
    PushTrans,    // a: item index
    PushCwa,      // a: attendance item index
    PushBase,     // a: item index; -1 reads 0
    Load,         // a: slot
    Store,        // a: slot (pops)
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Jump,         // a: target
    JumpIfFalse,  // a: target (pops a boolean); word
    AndJump,      // a: target; false stays and jumps, true is popped
    OrJump,       // a: target; true stays and jumps, false is popped
    CheckBool,    // the top must be a boolean; word
    CheckNumber,  // the top must be a number (empty becomes 0); word
    Call,         // a: unit
    Round,        // a: 1 or 2 arguments
    Trunc,
    Abs,
    Min,          // a: argument count
    Max,          // a: argument count
    Step,         // counts a loop round against the step limit
    Return,       // pops the unit's value
};

// What a condition or number check belongs to, for its error message.
enum class Word : quint8 { None, If, While, For, And, Or, Not, IIf, Plus };
const char *wordText(Word word);

struct Instr
{
    Op op;
    Word word = Word::None;
    qint32 a = 0;
    double n = 0;
};

struct Pos
{
    int line = 0;
    int column = 0;
};

struct Unit
{
    QString function;            // empty for the formula itself
    std::vector<Instr> code;
    std::vector<Pos> pos;        // the text place of each instruction
    std::vector<QString> texts;
    int params = 0;
    int locals = 1;              // Result, the parameters and the other locals
    int maxStack = 0;
};

struct ProgramData
{
    std::vector<Unit> units;
    QList<Ref> items;
    QList<Ref> transactions;
    QList<Ref> cwa;
    QList<Ref> base;
    QString itemCode;           // names the item in evaluation errors
    int itemCount = 0;          // sizes of the catalogue compiled against
    int cwaCount = 0;
    int frameSize = 0;          // the largest locals + stack of a unit
};

} // namespace ck::formula::detail
