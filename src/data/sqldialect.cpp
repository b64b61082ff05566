/*
 * Translates statements written for SQLite into PostgreSQL's dialect and prepares their
 * placeholders. A statement is cut into tokens first, so that a keyword or question mark inside a
 * text or quoted name is not mistaken for a real one. toServerDialect builds a Rewrite from them:
 * readShape notes the meaning of each significant token, a fixed sequence of passes fills in
 * replacements, and result() joins the pieces. The passes share marks for finished and dropped
 * tokens, so their order matters. fillEmptyTexts and numberPlaceholders use the tokens alone and
 * have to run in that order, because numbering replaces the question marks.
 */
#include "data/sqldialect.h"

#include <QByteArrayList>
#include <QList>

#include <vector>

namespace kestrum {

namespace {
// Name is an identifier in quotes or brackets, Word a bare one. Keywords are matched against bare
// tokens only, so a column written [Order] is not taken for the keyword. Numbers and single signs
// are Other.
enum class Kind { Space, String, Name, Word, Other };
struct Tok {
    Kind kind;
    QByteArray text;  // a name without its quotes; everything else as written
    qsizetype at = 0; // where it starts in the statement
};

// Bytes from 0x80 up count as letters, which keeps the bytes of a UTF-8 character together in one
// word.
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || uchar(c) >= 0x80; }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// Each byte of the statement belongs to exactly one token, and each turn moves on by at least one
// byte. An unclosed quote or bracket runs to the end of the statement.
std::vector<Tok> tokenize(const QByteArray& s)
{
    std::vector<Tok> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = s[i];
        qsizetype j = i + 1;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            while (j < n && (s[j] == ' ' || s[j] == '\t' || s[j] == '\n' || s[j] == '\r'))
                ++j;
            out.push_back({Kind::Space, s.mid(i, j - i), i});
        } else if (c == '\'') {
            // A doubled quote is skipped as a pair, so 'it''s' is one token. The text keeps its
            // outer quotes; later code recognises an empty text by its two quote characters.
            while (j < n && !(s[j] == '\'' && !(j + 1 < n && s[j + 1] == '\'')))
                j += s[j] == '\'' ? 2 : 1;
            j = qMin(j + 1, n);
            out.push_back({Kind::String, s.mid(i, j - i), i});
        } else if (c == '[') {
            // Brackets have no escape: the name ends at the first "]".
            while (j < n && s[j] != ']')
                ++j;
            out.push_back({Kind::Name, s.mid(i + 1, j - i - 1), i});
            j = qMin(j + 1, n);
        } else if (c == '`' || c == '"') {
            QByteArray name;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote inside the name stands for one, so "a""b" gives the name
                    // a"b.
                    if (j + 1 < n && s[j + 1] == c) {
                        name += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                name += s[j++];
            }
            out.push_back({Kind::Name, name, i});
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Kind::Word, s.mid(i, j - i), i});
        } else if (c >= '0' && c <= '9') {
            // Digits, letters and points stay together, so 2.5 and 1e5 are single tokens.
            while (j < n && (isWordChar(s[j]) || s[j] == '.'))
                ++j;
            out.push_back({Kind::Other, s.mid(i, j - i), i});
        } else {
            // Signs are taken one at a time: "||" becomes two tokens, and "?" stands alone, as the
            // placeholder functions expect.
            out.push_back({Kind::Other, s.mid(i, 1), i});
        }
        i = j;
    }
    return out;
}

// Calls fn(token, its text as written) for each token of the statement.
template <typename Fn>
void forEachToken(const QByteArray& s, Fn fn)
{
    const std::vector<Tok> toks = tokenize(s);
    for (size_t i = 0; i < toks.size(); ++i) {
        // Tokens leave no gaps, so a token reaches to the start of the next. Joining all the
        // written pieces gives back the statement byte for byte.
        const qsizetype end = i + 1 < toks.size() ? toks[i + 1].at : s.size();
        fn(toks[i], s.mid(toks[i].at, end - toks[i].at));
    }
}

QByteArray quoted(const QByteArray& name)
{
    QByteArray n = name;
    n.replace('"', "\"\"");
    return '"' + n + '"';
}

bool isArithmetic(const Tok* t)
{
    // A null token is accepted, so that the neighbour of the first or last token can be passed
    // without a test.
    return t && t->kind == Kind::Other && t->text.size() == 1 && QByteArrayView("*/+-%").contains(t->text[0]);
}

// A glob pattern as the server's regular expression (glob compares case and all).
QByteArray globPattern(const QByteArray& literal)
{
    // Removes the outer quotes and undoes the doubling, since the pattern is built from the bare
    // characters. The result is anchored at both ends because a glob covers the whole text:
    // 'PO-[0-9]*' becomes '^PO-[0-9].*$'.
    const QByteArray glob = literal.mid(1, literal.size() - 2).replace("''", "'");
    QByteArray re = "^";
    bool inClass = false;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const char c = glob[i];
        if (inClass) {
            // A backslash is an ordinary character in a glob but an escape in the server's
            // classes, so it is doubled.
            re += c == '\\' ? QByteArray("\\\\") : QByteArray(1, c);
            // A "]" directly after "[" or "[^" is a member of the class and does not close it, as
            // in "[]a]".
            inClass = c != ']' || re.endsWith("[]") || re.endsWith("[^]");
        } else if (c == '*') {
            re += ".*";
        } else if (c == '?') {
            re += '.';
        } else if (c == '[') {
            re += '[';
            inClass = true;
            if (i + 1 < glob.size() && glob[i + 1] == '^') {
                re += '^';
                ++i;
            }
        } else if (QByteArrayView("\\.+()|{}$^").contains(c)) {
            re += '\\';
            re += c;
        } else {
            re += c;
        }
    }
    re += '$';
    return "'" + re.replace("'", "''") + "'";
}

// Gives false for null, texts and quoted names, so callers can test tokens beyond either end of
// the statement directly.
bool is(const Tok* t, const char* text) { return t && t->kind != Kind::String && t->kind != Kind::Name && t->text.compare(text, Qt::CaseInsensitive) == 0; }

// A null token is the end of the statement and ends a condition too.
bool isConditionEnd(const Tok* t)
{
    return !t || is(t, "and") || is(t, "or") || is(t, ")") || is(t, "order") || is(t, "group") || is(t, "limit") || is(t, ";");
}

// printf('...%.2f...', x, ...) as the concatenation of the texts it would print; the arguments
// are given as the server will read them.
QByteArray printfText(QByteArray format, const QList<QByteArray>& args)
{
    // The format arrives with the spaces that stood around it, which would otherwise be cut off in
    // place of the quotes.
    format = format.trimmed();
    format = format.mid(1, format.size() - 2).replace("''", "'");
    QList<QByteArray> parts;
    QByteArray literal;
    // Literal text collected so far must go out before an argument is added, or the parts would
    // change places. Thus '%s-%.2f' gives a coalesced text, then '-', then a to_char with two
    // decimals, joined by ||.
    auto flush = [&] {
        if (!literal.isEmpty())
            parts << "'" + QByteArray(literal).replace("'", "''") + "'";
        literal.clear();
    };
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            literal += format[i];
            continue;
        }
        qsizetype j = i + 1;
        // Six decimals are the C default for a plain %f; a point without digits means none.
        int decimals = 6;
        if (format[j] == '.') {
            decimals = 0;
            while (++j < format.size() && format[j] >= '0' && format[j] <= '9')
                decimals = decimals * 10 + (format[j] - '0');
        }
        const char conversion = j < format.size() ? format[j] : '\0';
        if (conversion == '%') {
            literal += '%';
        } else if ((conversion == 'f' || conversion == 'd' || conversion == 's') && next < args.size()) {
            flush();
            // The parentheses make the cast that follows apply to the whole argument and not just
            // to its last operand.
            const QByteArray x = "(" + args[next++] + ")";
            if (conversion == 'f')
                parts << "to_char(round(coalesce(" + x + "::numeric,0)," + QByteArray::number(decimals) + "),'FM999999999999990"
                        + (decimals > 0 ? "." + QByteArray(decimals, '0') : QByteArray()) + "')";
            else if (conversion == 'd')
                parts << "trunc(coalesce(" + x + "::numeric,0))::bigint::text";
            else
                parts << "coalesce(" + x + "::text,'')";
        } else {
            // A conversion not handled above, or one with no argument left, is copied as text:
            // "%5d" stays "%5d".
            literal += format.mid(i, j - i + 1);
        }
        i = j;
    }
    flush();
    return parts.isEmpty() ? QByteArray("''") : "(" + parts.join(" || ") + ")";
}
} // namespace

// Placeholders are counted from 0, including the replaced ones. For "values (?,?,?)" with the
// second empty, the statement becomes "values (?,'',?)", count is 3 and values holds 0 and 2.
// Written out like this, an empty text is visible to emptyNumericCells, which could not see a
// bound value.
Placeholders fillEmptyTexts(const QByteArray& statement, const std::function<bool(int value)>& isEmptyText)
{
    Placeholders out;
    out.statement.reserve(statement.size());
    forEachToken(statement, [&](const Tok& t, const QByteArray& written) {
        if (t.kind == Kind::Other && t.text == "?") {
            const int index = out.count++;
            // Without a test function nothing is replaced, and all the placeholders are listed in
            // values.
            if (isEmptyText && isEmptyText(index)) {
                out.statement += "''";
                return;
            }
            out.values << index;
        }
        out.statement += written;
    });
    return out;
}

// Numbers run from 1 in reading order: "a = ? and b = ?" becomes "a = $1 and b = $2". After
// fillEmptyTexts, $1 belongs to the first index in its values.
QByteArray numberPlaceholders(const QByteArray& statement)
{
    QByteArray out;
    out.reserve(statement.size() + 8);
    int n = 0;
    forEachToken(statement, [&](const Tok& t, const QByteArray& written) {
        out += t.kind == Kind::Other && t.text == "?" ? '$' + QByteArray::number(++n) : written;
    });
    return out;
}

bool changesLayout(const QByteArray& statement)
{
    // An index changes no column: building the orders' indexes must not make every build order
    // read the column types again.
    const QByteArray s = statement.trimmed().left(40).toLower().simplified();
    if (s.startsWith("create index") || s.startsWith("create unique index") || s.startsWith("drop index"))
        return false;
    return s.startsWith("create") || s.startsWith("drop") || s.startsWith("alter");
}

namespace {
// What a significant token means in its statement, read once in order (readShape); the passes
// below decide by it what the token becomes.
struct Role {
    int depth = 0;               // parentheses open at the token (at a ")", before it closes)
    bool tablePosition = false;  // a table's name stands here
    QByteArray table;            // the table the statement reads or writes, once it is named
    bool inValues = false;       // among an insert's rows of values
    int valueIndex = 0;          // which value of the row
    bool inSet = false;          // among an update's assignments
    QByteArray assigned;         // the column the assignment being read goes to
    bool typeSlot = false;       // where a created table's column type stands (or is missing)
    QByteArray column;           // the column of that type slot
};

// Holds one statement during its translation. out_, prefix_, suffix_, done_ and dropped_ run
// parallel to toks_, while roles_ runs parallel to sig_, which leaves out the spaces. Passes count
// over significant tokens, and index(k) leads from there to the other vectors. numeric_ is a
// reference, so the caller's function has to outlive the object.
class Rewrite {
public:
    Rewrite(const QByteArray& statement, const NumericColumn& numeric);
    QByteArray result() const;

    // The passes, in the order they run; each one leaves alone what an earlier one rewrote.
    void types();
    void emptyNumericCells();
    void arithmetic();
    void names();
    void functions();
    void printfCalls();
    void subqueryNames();

    bool isPragma() const { return is(at(0), "pragma"); }
    QByteArray pragma() const;

private:
    // Null outside the statement, which is why the passes can look at k - 1 or k + 2 without
    // checking bounds.
    const Tok* at(qsizetype k) const { return k >= 0 && k < qsizetype(sig_.size()) ? &toks_[sig_[size_t(k)]] : nullptr; }
    size_t index(qsizetype k) const { return sig_[size_t(k)]; }
    qsizetype count() const { return qsizetype(sig_.size()); }
    // Also false when no function was given or no table is known; such a column is then treated as
    // one that may hold text.
    bool isNumeric(const Role& r, const QByteArray& column) const { return numeric_ && !r.table.isEmpty() && numeric_(r.table, column); }
    // A token that is finished or left out is closed to the passes that check this. It keeps
    // names() from quoting again a name that was already written out.
    bool open(qsizetype k) const { return !done_[index(k)] && !dropped_[index(k)]; }
    void set(qsizetype k, const QByteArray& text)
    {
        out_[index(k)] = text;
        done_[index(k)] = true;
    }
    // Leaves out everything after significant token k up to and including significant token last.
    void dropAfter(qsizetype k, qsizetype last)
    {
        // Runs over all tokens, so the spaces in between disappear as well.
        for (size_t i = index(k) + 1; i <= index(last); ++i)
            dropped_[i] = true;
    }
    void readShape();

    const NumericColumn& numeric_;
    std::vector<Tok> toks_;
    std::vector<QByteArray> out_, prefix_, suffix_;
    std::vector<bool> done_, dropped_;
    std::vector<size_t> sig_;  // the significant tokens
    std::vector<Role> roles_;  // per significant token
    QByteArray end_;           // written after the last token
    bool create_ = false, createTable_ = false, createIndex_ = false, renames_ = false, insert_ = false, update_ = false;
    bool joins_ = false;  // rows from more than one table (no single id gives their order)
    QList<QByteArray> insertColumns_;
};

// out_ starts with the text as written, so a token that no pass touches goes out unchanged. The
// statement flags have to be set before readShape, which decides by them.
Rewrite::Rewrite(const QByteArray& statement, const NumericColumn& numeric) : numeric_(numeric), toks_(tokenize(statement))
{
    for (size_t i = 0; i < toks_.size(); ++i) {
        const qsizetype end = i + 1 < toks_.size() ? toks_[i + 1].at : statement.size();
        out_.push_back(statement.mid(toks_[i].at, end - toks_[i].at));
        if (toks_[i].kind != Kind::Space)
            sig_.push_back(i);
    }
    prefix_.resize(toks_.size());
    suffix_.resize(toks_.size());
    done_.resize(toks_.size());
    dropped_.resize(toks_.size());
    create_ = is(at(0), "create");
    // The third token is looked at too, so that one word may stand between, as in "create temp
    // table" or "create unique index".
    createTable_ = create_ && (is(at(1), "table") || is(at(2), "table"));
    createIndex_ = create_ && (is(at(1), "index") || is(at(2), "index"));
    renames_ = is(at(0), "alter");
    insert_ = is(at(0), "insert");
    update_ = is(at(0), "update");
    for (qsizetype k = 0; k < count(); ++k)
        joins_ = joins_ || is(at(k), "join") || (is(at(k), "from") && is(at(k + 1), "("));
    readShape();
}

// A single run from left to right; each role is a snapshot of the state at its token. In "insert
// into T ([A],[B]) values (1,'')" the empty text gets depth 1 and valueIndex 1, which leads to B
// in insertColumns_.
void Rewrite::readShape()
{
    int depth = 0;
    QByteArray table, assigned, column;
    bool inColumnList = false, inValues = false, inSet = false, columnList = false, expectColumn = false, expectType = false;
    int valueIndex = 0;
    roles_.resize(sig_.size());
    for (qsizetype k = 0; k < count(); ++k) {
        const Tok& t = *at(k);
        const Tok* prev = at(k - 1);
        const Tok* next = at(k + 1);
        Role& r = roles_[size_t(k)];
        // Besides the usual keywords this covers the name after "if not exists", the new name in a
        // rename and the table after "on" in an index.
        r.tablePosition = is(prev, "from") || is(prev, "join") || is(prev, "into") || is(prev, "update") || is(prev, "table")
            || (is(prev, "exists") && (create_ || is(at(0), "drop")) && !columnList) || (renames_ && is(prev, "to"))
            || (createIndex_ && is(prev, "on"));
        // The token after a column's name is its type slot, whatever it is. A comma or closing
        // parenthesis there means that no type was written, which types() makes up for.
        if (createTable_ && expectType) {
            expectType = false;
            r.typeSlot = true;
            r.column = column;
        }
        if (t.kind == Kind::Name || t.kind == Kind::Word) {
            const bool writes = (insert_ || update_) && r.tablePosition;
            // The first table named is kept, so a join or sub-select further on does not change
            // which table columns are looked up in.
            if (table.isEmpty() && (writes || is(prev, "from") || (t.kind == Kind::Name && is(prev, "update"))))
                table = t.text.toLower();
            if (inColumnList && depth == 1)
                insertColumns_ << t.text;
            if (inSet && depth == 0 && is(next, "="))
                assigned = t.text;
            if (createTable_ && expectColumn) {
                expectColumn = false;
                // These bare words begin a table constraint and not a column. Written as a quoted
                // name, such as [check], the same word is a column.
                static const QByteArrayList constraints = {"primary", "unique", "constraint", "foreign", "check"};
                if (t.kind == Kind::Name || !constraints.contains(t.text.toLower())) {
                    column = t.text;
                    expectType = true;
                }
            }
        }
        if (t.kind == Kind::Word) {
            if (insert_ && is(&t, "values"))
                inValues = true;
            if (update_ && is(&t, "set"))
                inSet = true;
            if (update_ && is(&t, "where"))
                inSet = false;
        }
        r.depth = depth;
        if (is(&t, "(")) {
            // An opening parenthesis gets the depth after it opens and a closing one the depth
            // before it closes, so a pair carries the same number. functions() and subqueryNames()
            // find the matching end by it.
            r.depth = ++depth;
            if (createTable_ && depth == 1 && !columnList && !is(prev, "as"))
                columnList = expectColumn = true;
            if (insert_ && depth == 1 && !inValues && !table.isEmpty())
                inColumnList = true;
            // Starts again for each row, so that an insert with several rows matches its columns
            // in each of them.
            if (inValues && depth == 1)
                valueIndex = 0;
        } else if (is(&t, ")")) {
            if (depth == 1)
                inColumnList = false;
            --depth;
        } else if (is(&t, ",")) {
            if (columnList && depth == 1)
                expectColumn = true;
            if (inValues && depth == 1)
                ++valueIndex;
        }
        r.table = table;
        r.inValues = inValues;
        r.valueIndex = valueIndex;
        r.inSet = inSet;
        r.assigned = assigned;
    }
}

QByteArray Rewrite::pragma() const
{
    if (!is(at(1), "table_info"))
        return "SELECT 1 WHERE false";
    QByteArray table;
    for (qsizetype k = 0; k < count(); ++k)
        if (at(k)->kind == Kind::Name || (at(k)->kind == Kind::Word && !is(at(k), "pragma") && !is(at(k), "table_info")))
            table = at(k)->text.toLower();
    // The name goes into a text literal below, so its quotes are doubled.
    table.replace('\'', "''");
    // The file engine's column list: its types named as the schema names them.
    return "SELECT ordinal_position - 1 AS cid, column_name AS name, CASE data_type WHEN 'numeric' THEN 'INTEGER' "
           "WHEN 'bigint' THEN 'INTEGER' WHEN 'double precision' THEN 'REAL' ELSE 'TEXT' END AS type, 0 AS notnull, "
           "NULL AS dflt_value, CASE column_name WHEN 'id' THEN 1 ELSE 0 END AS pk FROM information_schema.columns "
           "WHERE table_schema = current_schema() AND table_name = '"
        + table + "' ORDER BY ordinal_position";
}

// The schema's types as the server names them; `id` an identity column; no type: text.
void Rewrite::types()
{
    for (qsizetype k = 0; k < count(); ++k) {
        const Role& r = roles_[size_t(k)];
        if (!r.typeSlot)
            continue;
        const Tok& t = *at(k);
        const QByteArray w = t.kind == Kind::Word ? t.text.toLower() : QByteArray();
        // "id INTEGER PRIMARY KEY" becomes "id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY
        // KEY": only the type is replaced, and the key words stay as written. This test must come
        // before the general one, which would make the id numeric without automatic numbers.
        if ((w == "integer" || w == "int") && r.column.toLower() == "id" && is(at(k + 1), "primary"))
            set(k, "bigint GENERATED BY DEFAULT AS IDENTITY");
        else if (w == "integer" || w == "int" || w == "numeric")
            set(k, "numeric");
        else if (w == "real" || w == "double" || w == "float")
            set(k, "double precision");
        else if (is(&t, ",") || is(&t, ")"))
            prefix_[index(k)] += " text";
    }
}

// An empty numeric cell is NULL on the server: '' written into a numeric column is NULL, and a
// numeric column compared with '' asks for NULL.
void Rewrite::emptyNumericCells()
{
    if (!numeric_)
        return;
    for (qsizetype k = 0; k < count(); ++k) {
        const Tok& t = *at(k);
        const Role& r = roles_[size_t(k)];
        const Tok* prev = at(k - 1);
        const Tok* next = at(k + 1);
        if (!open(k) || r.table.isEmpty())
            continue;
        if (t.kind == Kind::String && t.text == "''") {
            // The empty text must be the entire value, standing between separators. One that is
            // part of a longer expression keeps its meaning as text.
            const bool wholeValue = (is(prev, "(") || is(prev, ",") || is(prev, "="))
                && (!next || is(next, ",") || is(next, ")") || is(next, "where"));
            QByteArray target;
            // An insert without a column list leaves insertColumns_ empty, so its values match no
            // column and stay as they are.
            if (r.inValues && r.depth == 1 && wholeValue && r.valueIndex < insertColumns_.size())
                target = insertColumns_[r.valueIndex];
            else if (r.inSet && r.depth == 0 && is(prev, "="))
                target = r.assigned;
            if (!target.isEmpty() && isNumeric(r, target))
                set(k, "NULL");
        } else if (t.kind == Kind::Name && !r.inSet && is(next, "=") && !is(prev, ".") && at(k + 2)
                   && at(k + 2)->kind == Kind::String && at(k + 2)->text == "''" && isNumeric(r, t.text)) {
            set(k, quoted(t.text) + " IS NULL");
            // The equals sign and the empty text are now contained in IS NULL. Assignments were
            // excluded above, since there the same three tokens store a value.
            dropAfter(k, k + 2);
        }
    }
}

// The file engine reads a text as the number it starts with when it computes with it; the
// server refuses text in arithmetic, so a column that may hold text is read through the same
// rule (kestrum_num, see pgengine.cpp), and a number written into a text column keeps the file
// engine's spelling (kestrum_text).
void Rewrite::arithmetic()
{
    // Set while a kestrum_text( is waiting for its closing parenthesis. For a text column, "set
    // [Part Cost] = 5 where" becomes "= pg_temp.kestrum_text( 5 ) where"; a plain text value or
    // null needs no such call.
    bool textValueOpen = false;
    for (qsizetype k = 0; k < count(); ++k) {
        const Tok& t = *at(k);
        const Role& r = roles_[size_t(k)];
        const Tok* prev = at(k - 1);
        const Tok* next = at(k + 1);
        if (dropped_[index(k)])
            continue;
        // Only a comma or where outside all parentheses ends the assignment; commas between
        // function arguments lie deeper.
        if (textValueOpen && r.depth == 0 && (is(&t, ",") || is(&t, "where"))) {
            prefix_[index(k)] += is(&t, ",") ? ")" : ") ";
            textValueOpen = false;
        }
        if (!open(k))
            continue;
        if (t.kind == Kind::Name && !r.tablePosition && !is(next, ".") && !is(prev, ".")
            && (isArithmetic(prev) || isArithmetic(next)) && !isNumeric(r, t.text)) {
            set(k, "pg_temp.kestrum_num(" + quoted(t.text) + ")");
        } else if (is(&t, "=") && r.inSet && r.depth == 0 && numeric_ && !r.table.isEmpty() && !r.assigned.isEmpty() && next
                   && next->kind != Kind::String && !is(next, "null") && !numeric_(r.table, r.assigned)) {
            set(k, "= pg_temp.kestrum_text(");
            textValueOpen = true;
        }
    }
    // An update without a where ends with its last assignment, so the parenthesis is closed after
    // the last token.
    if (textValueOpen)
        end_ += ")";
}

// Names quoted as the server quotes them; table names in lower case (the file engine ignores
// their case).
void Rewrite::names()
{
    for (qsizetype k = 0; k < count(); ++k) {
        const Tok& t = *at(k);
        // A name before a point is a table or alias, so [BOM].[Item] becomes "bom"."Item". Column
        // names keep their case, which matters because the server compares quoted names exactly.
        if (t.kind == Kind::Name && open(k))
            set(k, quoted(roles_[size_t(k)].tablePosition || is(at(k + 1), ".") ? t.text.toLower() : t.text));
    }
}

// The file engine's functions and forms in the server's words.
void Rewrite::functions()
{
    enum class Fn { Coalesce, Total, Concat };
    struct Call {
        int depth;
        Fn fn;
        bool comma = false;
    };
    // The calls still open, innermost last. Each remembers the depth inside its parentheses, one
    // more than at its name, so commas and closing parentheses can be matched to it.
    std::vector<Call> calls;
    for (qsizetype k = 0; k < count(); ++k) {
        const Tok& t = *at(k);
        const Role& r = roles_[size_t(k)];
        const Tok* prev = at(k - 1);
        const Tok* next = at(k + 1);
        // Comes before the closing parenthesis is handled; otherwise one that was already dropped
        // could end a call still open.
        if (dropped_[index(k)])
            continue;
        if (is(&t, ")") && !calls.empty() && calls.back().depth == r.depth) {
            // What the call needs at its end is written here: total([Hours]) becomes
            // coalesce(sum("Hours"),0), as sum alone gives NULL without rows. group_concat without
            // a separator gets the comma that SQLite uses by default.
            const Call call = calls.back();
            calls.pop_back();
            // The file engine joins a table's rows in the order they were written.
            const QByteArray order = call.fn == Fn::Concat && !joins_ ? " ORDER BY id" : "";
            set(k, call.fn == Fn::Total ? "),0)" : call.fn == Fn::Concat && !call.comma ? "::text, ','" + order + ")" : order + ")");
            continue;
        }
        if (is(&t, ",") && !calls.empty() && calls.back().depth == r.depth) {
            Call& call = calls.back();
            // The server wants all arguments of coalesce in one type, so a value followed by a
            // text is cast: ifnull([Quantity],'') becomes coalesce("Quantity"::text,'').
            // string_agg needs its first argument as text too.
            if ((call.fn == Fn::Coalesce && next && next->kind == Kind::String) || (call.fn == Fn::Concat && !call.comma))
                prefix_[index(k)] += "::text";
            call.comma = true;
            continue;
        }
        if (!open(k))
            continue;
        const QByteArray w = t.kind == Kind::Word ? t.text.toLower() : QByteArray();
        if (w == "ifnull" || w == "coalesce") {
            set(k, "coalesce");
            if (is(next, "("))
                calls.push_back({r.depth + 1, Fn::Coalesce});
        } else if (w == "total" && is(next, "(")) {
            set(k, "coalesce(sum");
            calls.push_back({r.depth + 1, Fn::Total});
        } else if (w == "group_concat" && is(next, "(")) {
            set(k, "string_agg");
            calls.push_back({r.depth + 1, Fn::Concat});
        } else if (w == "sqlite_master") {
            // Only ever asked for the names of the tables.
            set(k, "(SELECT table_name AS name, 'table' AS type FROM information_schema.tables WHERE table_schema = "
                   "current_schema() AND table_type = 'BASE TABLE') AS sqlite_master");
        } else if (w == "not" && is(next, "glob")) {
            set(k, "");  // written with the glob
        } else if (w == "glob" && next && next->kind == Kind::String) {
            set(k, (is(prev, "not") ? "!~ " : "~ ") + globPattern(next->text));
            // The pattern has become part of the operator's text, so the original literal is left
            // out.
            dropAfter(k, k + 1);
        } else if (w == "last_insert_rowid" && is(next, "(") && is(at(k + 2), ")")) {
            // Read once as a sub-select: the id index can serve the comparison then.
            set(k, "(SELECT lastval())");
            dropAfter(k, k + 2);
        } else if (w == "like") {
            // The file engine compares without case and turns numbers into text to compare.
            set(k, prev && prev->kind == Kind::Name ? "::text ILIKE" : "ILIKE");
        } else if (is(prev, "begin") && (w == "immediate" || w == "deferred" || w == "exclusive")) {
            set(k, "");
        } else if (t.kind == Kind::Other && !t.text.isEmpty() && t.text[0] >= '0' && t.text[0] <= '9'
                   && (is(prev, "where") || is(prev, "and") || is(prev, "or")) && isConditionEnd(next)) {
            // A number standing alone as a condition: the server wants a truth value.
            set(k, t.text.toDouble() != 0 ? "true" : "false");
        }
    }
}

// printf('...', args) as the concatenation of the texts it prints, its arguments as rewritten.
void Rewrite::printfCalls()
{
    for (qsizetype k = 0; k < count(); ++k) {
        if (!open(k) || !is(at(k), "printf") || !is(at(k + 1), "(") || !at(k + 2) || at(k + 2)->kind != Kind::String)
            continue;
        // The first entry collects the format, the later ones the arguments.
        QList<QByteArray> args{QByteArray()};
        int depth = 0;
        qsizetype close = -1;
        // Walks over all tokens, spaces included, so that the arguments keep their spacing. Only
        // commas at depth 1 separate them: printf('%s', ifnull(a,b)) has one argument after its
        // format.
        for (size_t i = index(k + 1); i < toks_.size() && close < 0; ++i) {
            const Tok& u = toks_[i];
            if (dropped_[i])
                continue;
            if (is(&u, "(") && ++depth == 1)
                continue;
            if (is(&u, ")") && --depth == 0) {
                close = qsizetype(i);
            } else if (is(&u, ",") && depth == 1) {
                args << QByteArray();
            } else {
                // The pieces are gathered with their prefix and suffix, which is why this pass has
                // to follow those that rewrite names and functions. The format itself is taken as
                // written.
                args.last() += prefix_[i] + (u.kind == Kind::String && args.size() == 1 ? u.text : out_[i]) + suffix_[i];
            }
        }
        // Without a closing parenthesis the call stays as it is.
        if (close < 0)
            continue;
        const QByteArray format = args.takeFirst();
        set(k, printfText(format, args));
        // The whole call now stands in the text of its first token, so the rest must not be
        // written a second time.
        for (size_t i = index(k) + 1; i <= size_t(close); ++i)
            dropped_[i] = true;
    }
}

// The server wants a name for every sub-select standing as a table.
void Rewrite::subqueryNames()
{
    // Depths of the open sub-selects, innermost last, so that nested ones are closed in the right
    // order.
    std::vector<int> stack;
    int named = 0;
    for (qsizetype k = 0; k < count(); ++k) {
        const Tok* next = at(k + 1);
        if (dropped_[index(k)])
            continue;
        if (is(at(k), "(") && (is(at(k - 1), "from") || is(at(k - 1), "join"))) {
            stack.push_back(roles_[size_t(k)].depth);
        } else if (is(at(k), ")") && !stack.empty() && stack.back() == roles_[size_t(k)].depth) {
            stack.pop_back();
            // A name is added only where the next token shows that none was given: "from (select
            // 1) where" becomes "from (select 1) AS kestrum_sub1 where". Another word there is
            // taken as the alias already written. The counter keeps the names distinct within a
            // statement.
            if (!next || is(next, "order") || is(next, "where") || is(next, "limit") || is(next, "group") || is(next, "join")
                || is(next, "left") || is(next, "inner") || is(next, "cross") || is(next, "union") || is(next, ")")
                || is(next, ";") || is(next, ","))
                suffix_[index(k)] += " AS kestrum_sub" + QByteArray::number(++named);
        }
    }
}

QByteArray Rewrite::result() const
{
    QByteArray text;
    // A dropped token takes its prefix and suffix with it, so text that must survive cannot be
    // hung on one.
    for (size_t i = 0; i < toks_.size(); ++i)
        if (!dropped_[i])
            text += prefix_[i] + out_[i] + suffix_[i];
    return text + end_;
}
} // namespace

QByteArray toServerDialect(const QByteArray& statement, const NumericColumn& numeric)
{
    Rewrite rewrite(statement, numeric);
    if (rewrite.isPragma())
        return rewrite.pragma();
    rewrite.types();
    rewrite.emptyNumericCells();
    rewrite.arithmetic();
    rewrite.names();
    rewrite.functions();
    rewrite.printfCalls();
    rewrite.subqueryNames();
    return rewrite.result();
}

} // namespace kestrum
