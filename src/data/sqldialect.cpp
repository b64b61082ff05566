#include "data/sqldialect.h"

#include <QList>

#include <vector>

namespace kestrum {

namespace {
enum class Kind { Space, String, Name, Word, Other };
struct Tok {
    Kind kind;
    QByteArray text;  // a name without its quotes; everything else as written
    qsizetype at = 0; // where it starts in the statement
};

bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || uchar(c) >= 0x80; }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }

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
            while (j < n && !(s[j] == '\'' && !(j + 1 < n && s[j + 1] == '\'')))
                j += s[j] == '\'' ? 2 : 1;
            j = qMin(j + 1, n);
            out.push_back({Kind::String, s.mid(i, j - i), i});
        } else if (c == '[') {
            while (j < n && s[j] != ']')
                ++j;
            out.push_back({Kind::Name, s.mid(i + 1, j - i - 1), i});
            j = qMin(j + 1, n);
        } else if (c == '`' || c == '"') {
            QByteArray name;
            while (j < n) {
                if (s[j] == c) {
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
            while (j < n && (isWordChar(s[j]) || s[j] == '.'))
                ++j;
            out.push_back({Kind::Other, s.mid(i, j - i), i});
        } else {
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
    return t && t->kind == Kind::Other && t->text.size() == 1 && QByteArrayView("*/+-%").contains(t->text[0]);
}

// A number standing alone as a condition ("where 1 and …"): the server wants a truth value.
// A glob pattern as the server's regular expression (glob compares case and all).
QByteArray globPattern(const QByteArray& literal)
{
    const QByteArray glob = literal.mid(1, literal.size() - 2).replace("''", "'");
    QByteArray re = "^";
    bool inClass = false;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const char c = glob[i];
        if (inClass) {
            re += c == '\\' ? QByteArray("\\\\") : QByteArray(1, c);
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

bool isConditionEnd(const Tok* t);

bool is(const Tok* t, const char* text) { return t && t->kind != Kind::String && t->kind != Kind::Name && t->text.compare(text, Qt::CaseInsensitive) == 0; }

bool isConditionEnd(const Tok* t)
{
    return !t || is(t, "and") || is(t, "or") || is(t, ")") || is(t, "order") || is(t, "group") || is(t, "limit") || is(t, ";");
}

QByteArray tableInfo(const std::vector<const Tok*>& sig)
{
    QByteArray table;
    for (const Tok* t : sig)
        if (t->kind == Kind::Name || (t->kind == Kind::Word && !is(t, "pragma") && !is(t, "table_info")))
            table = t->text.toLower();
    table.replace('\'', "''");
    // The file engine's column list: its types named as the schema names them.
    return "SELECT ordinal_position - 1 AS cid, column_name AS name, CASE data_type WHEN 'numeric' THEN 'INTEGER' "
           "WHEN 'bigint' THEN 'INTEGER' WHEN 'double precision' THEN 'REAL' ELSE 'TEXT' END AS type, 0 AS notnull, "
           "NULL AS dflt_value, CASE column_name WHEN 'id' THEN 1 ELSE 0 END AS pk FROM information_schema.columns "
           "WHERE table_schema = current_schema() AND table_name = '"
        + table + "' ORDER BY ordinal_position";
}
// printf('...%.2f...', x, ...) as the concatenation of the texts it would print.
QByteArray printfText(const QByteArray& statement, const std::vector<std::pair<qsizetype, qsizetype>>& args,
                      const NumericColumn& numeric)
{
    QByteArray format = statement.mid(args[0].first, args[0].second - args[0].first).trimmed();
    format = format.mid(1, format.size() - 2).replace("''", "'");
    QList<QByteArray> parts;
    QByteArray literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            parts << "'" + QByteArray(literal).replace("'", "''") + "'";
        literal.clear();
    };
    size_t next = 1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            literal += format[i];
            continue;
        }
        qsizetype j = i + 1;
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
            const QByteArray x = "(" + toServerDialect(statement.mid(args[next].first, args[next].second - args[next].first), numeric) + ")";
            ++next;
            if (conversion == 'f')
                parts << "to_char(round(coalesce(" + x + "::numeric,0)," + QByteArray::number(decimals) + "),'FM999999999999990"
                        + (decimals > 0 ? "." + QByteArray(decimals, '0') : QByteArray()) + "')";
            else if (conversion == 'd')
                parts << "trunc(coalesce(" + x + "::numeric,0))::bigint::text";
            else
                parts << "coalesce(" + x + "::text,'')";
        } else {
            literal += format.mid(i, j - i + 1);
        }
        i = j;
    }
    flush();
    return parts.isEmpty() ? QByteArray("''") : "(" + parts.join(" || ") + ")";
}
} // namespace

Placeholders fillEmptyTexts(const QByteArray& statement, const std::function<bool(int value)>& isEmptyText)
{
    Placeholders out;
    out.statement.reserve(statement.size());
    forEachToken(statement, [&](const Tok& t, const QByteArray& written) {
        if (t.kind == Kind::Other && t.text == "?") {
            const int index = out.count++;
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

QByteArray toServerDialect(const QByteArray& statement, const NumericColumn& numeric)
{
    const std::vector<Tok> toks = tokenize(statement);
    std::vector<const Tok*> sig;  // the significant tokens, and where each one is in toks
    std::vector<qsizetype> sigAt(toks.size(), -1);
    for (size_t i = 0; i < toks.size(); ++i)
        if (toks[i].kind != Kind::Space) {
            sigAt[i] = qsizetype(sig.size());
            sig.push_back(&toks[i]);
        }
    auto at = [&](qsizetype k) -> const Tok* { return k >= 0 && k < qsizetype(sig.size()) ? sig[size_t(k)] : nullptr; };
    if (sig.empty())
        return statement;
    if (is(at(0), "pragma"))
        return is(at(1), "table_info") ? tableInfo(sig) : QByteArray("SELECT 1 WHERE false");

    // Whether the rows come from one stored table (its id gives the file engine's row order).
    bool joins = false;
    for (size_t k = 0; k < sig.size(); ++k)
        joins = joins || is(sig[k], "join") || (is(sig[k], "from") && is(at(qsizetype(k) + 1), "("));
    const bool create = is(at(0), "create");
    const bool createTable = create && (is(at(1), "table") || is(at(2), "table"));
    const bool createIndex = create && (is(at(1), "index") || is(at(2), "index"));
    const bool renames = is(at(0), "alter");
    const bool insert = is(at(0), "insert");
    const bool update = is(at(0), "update");

    QByteArray out;
    out.reserve(statement.size() + 32);
    int depth = 0;
    enum class Fn { Coalesce, Total, Concat };
    struct Call {
        int depth;
        Fn fn;
        bool comma = false;
    };
    std::vector<Call> calls;
    QByteArray table;  // the table an insert or update writes
    std::vector<QByteArray> insertColumns;
    bool inColumnList = false, inValues = false, inSet = false;
    int valueIndex = 0;
    QByteArray assigned;  // the column an update's value goes to
    bool columnList = false, expectColumn = false, expectType = false;
    std::vector<int> subqueries;  // the depths of the sub-selects that stand as a table
    int subqueryCount = 0;
    bool textValueOpen = false;
    bool negate = false;  // a "not glob" is being written  // an update's value going into a text column is being written
    QByteArray column;

    for (size_t i = 0; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        if (t.kind == Kind::Space) {
            out += t.text;
            continue;
        }
        const qsizetype k = sigAt[i];
        const Tok* prev = at(k - 1);
        const Tok* next = at(k + 1);
        const bool tablePosition = is(prev, "from") || is(prev, "join") || is(prev, "into") || is(prev, "update")
            || is(prev, "table") || (is(prev, "exists") && (create || is(at(0), "drop")) && !columnList)
            || (renames && is(prev, "to")) || (createIndex && is(prev, "on"));

        if (createTable && expectType) {
            expectType = false;
            if (t.kind == Kind::Word) {
                const QByteArray w = t.text.toLower();
                if ((w == "integer" || w == "int") && column.toLower() == "id" && is(next, "primary")) {
                    out += "bigint GENERATED BY DEFAULT AS IDENTITY";
                    continue;
                }
                if (w == "integer" || w == "int" || w == "numeric") {
                    out += "numeric";
                    continue;
                }
                if (w == "real" || w == "double" || w == "float") {
                    out += "double precision";
                    continue;
                }
            } else if (is(&t, ",") || is(&t, ")")) {
                out += " text";
            }
        }

        switch (t.kind) {
        case Kind::String:
            if (t.text == "''" && numeric && !table.isEmpty()) {
                const bool wholeValue = (is(prev, "(") || is(prev, ",") || is(prev, "=")) && (!next || is(next, ",") || is(next, ")") || is(next, "where"));
                QByteArray target;
                if (inValues && depth == 1 && wholeValue && valueIndex < int(insertColumns.size()))
                    target = insertColumns[size_t(valueIndex)];
                else if (inSet && depth == 0 && is(prev, "="))
                    target = assigned;
                if (!target.isEmpty() && numeric(table, target)) {
                    out += "NULL";
                    break;
                }
            }
            out += t.text;
            break;
        case Kind::Name: {
            const bool qualifier = is(next, ".");
            if ((is(prev, "from") || is(prev, "update")) && table.isEmpty())
                table = t.text.toLower();
            // An empty numeric cell is NULL on the server: comparing it with '' asks for NULL.
            const Tok* after = at(k + 2);
            if (numeric && !table.isEmpty() && !inSet && is(next, "=") && after && after->kind == Kind::String
                && after->text == "''" && !is(prev, ".") && numeric(table, t.text)) {
                out += quoted(t.text) + " IS NULL";
                size_t skip = i + 1;
                while (skip < toks.size() && &toks[skip] != after)
                    ++skip;
                i = skip;
                break;
            }
            if ((insert || update) && tablePosition && table.isEmpty())
                table = t.text.toLower();
            if (inColumnList && depth == 1)
                insertColumns.push_back(t.text);
            if (inSet && depth == 0 && is(next, "="))
                assigned = t.text;
            if (createTable && expectColumn) {
                column = t.text;
                expectColumn = false;
                expectType = true;
            }
            // The file engine reads a text as the number it starts with when it computes with
            // it; the server refuses text in arithmetic, so a column that may hold text is read
            // through the same rule (see kestrum_num in pgengine.cpp).
            if (!tablePosition && !qualifier && !is(prev, ".") && (isArithmetic(prev) || isArithmetic(next))
                && !(numeric && !table.isEmpty() && numeric(table, t.text))) {
                out += "pg_temp.kestrum_num(" + quoted(t.text) + ")";
                break;
            }
            out += quoted(tablePosition || qualifier ? t.text.toLower() : t.text);
            break;
        }
        case Kind::Word: {
            const QByteArray w = t.text.toLower();
            if ((((insert || update) && tablePosition) || is(prev, "from")) && table.isEmpty())
                table = w;
            if (inColumnList && depth == 1)
                insertColumns.push_back(t.text);
            if (inSet && depth == 0 && is(next, "="))
                assigned = t.text;
            if (insert && w == "values")
                inValues = true;
            if (update && w == "set")
                inSet = true;
            if (update && w == "where") {
                inSet = false;
                if (textValueOpen && depth == 0) {
                    out += ") ";
                    textValueOpen = false;
                }
            }
            if (createTable && expectColumn) {
                expectColumn = false;
                if (w != "primary" && w != "unique" && w != "constraint" && w != "foreign" && w != "check") {
                    column = t.text;
                    expectType = true;
                }
            }
            if (is(prev, "begin") && (w == "immediate" || w == "deferred" || w == "exclusive"))
                break;
            if (w == "ifnull" || w == "coalesce") {
                out += "coalesce";
                if (is(next, "("))
                    calls.push_back({depth + 1, Fn::Coalesce});
            } else if (w == "total" && is(next, "(")) {
                out += "coalesce(sum";
                calls.push_back({depth + 1, Fn::Total});
            } else if (w == "group_concat" && is(next, "(")) {
                out += "string_agg";
                calls.push_back({depth + 1, Fn::Concat});
            } else if (w == "sqlite_master") {
                // Only ever asked for the names of the tables.
                out += "(SELECT table_name AS name, 'table' AS type FROM information_schema.tables WHERE table_schema = "
                       "current_schema() AND table_type = 'BASE TABLE') AS sqlite_master";
            } else if (w == "printf" && is(next, "(") && at(k + 2) && at(k + 2)->kind == Kind::String) {
                std::vector<std::pair<qsizetype, qsizetype>> args;
                qsizetype from = -1;
                int d = 0;
                size_t j = i + 1;
                for (; j < toks.size(); ++j) {
                    const Tok& u = toks[j];
                    if (u.kind != Kind::Other)
                        continue;
                    if (u.text == "(" && ++d == 1)
                        from = u.at + 1;
                    else if (u.text == ")" && --d == 0)
                        break;
                    else if (u.text == "," && d == 1) {
                        args.emplace_back(from, u.at);
                        from = u.at + 1;
                    }
                }
                if (j < toks.size()) {
                    args.emplace_back(from, toks[j].at);
                    out += printfText(statement, args, numeric);
                    i = j;
                    continue;
                }
                out += t.text;
            } else if (w == "not" && is(next, "glob")) {
                negate = true;  // written with the glob below
            } else if (w == "glob" && at(k + 1) && at(k + 1)->kind == Kind::String) {
                out += (negate ? "!~ " : "~ ") + globPattern(at(k + 1)->text);
                negate = false;
                while (++i < toks.size() && &toks[i] != at(k + 1))
                    ;
            } else if (w == "last_insert_rowid" && is(next, "(") && is(at(k + 2), ")")) {
                // Read once as a sub-select: the id index can serve the comparison then.
                out += "(SELECT lastval())";
                while (++i < toks.size() && &toks[i] != at(k + 2))
                    ;
            } else if (w == "like") {
                // The file engine compares without case and turns numbers into text to compare.
                out += prev && prev->kind == Kind::Name ? "::text ILIKE" : "ILIKE";
            } else {
                out += t.text;
            }
            break;
        }
        default:
            if (t.text == "(") {
                ++depth;
                if (is(prev, "from") || is(prev, "join"))
                    subqueries.push_back(depth);
                if (createTable && depth == 1 && !columnList && !is(prev, "as")) {
                    columnList = true;
                    expectColumn = true;
                }
                if (insert && depth == 1 && !inValues && !table.isEmpty())
                    inColumnList = true;
                if (inValues && depth == 1)
                    valueIndex = 0;
                out += t.text;
            } else if (t.text == ")") {
                if (!calls.empty() && calls.back().depth == depth) {
                    const Call call = calls.back();
                    // The file engine joins a table's rows in the order they were written.
                    const QByteArray order = call.fn == Fn::Concat && !joins ? " ORDER BY id" : "";
                    out += call.fn == Fn::Total ? "),0)" : call.fn == Fn::Concat && !call.comma ? "::text, ','" + order + ")" : order + ")";
                    calls.pop_back();
                } else {
                    out += t.text;
                }
                if (depth == 1)
                    inColumnList = false;
                // The server wants a name for every sub-select standing as a table.
                if (!subqueries.empty() && subqueries.back() == depth) {
                    subqueries.pop_back();
                    if (!next || is(next, "order") || is(next, "where") || is(next, "limit") || is(next, "group")
                        || is(next, "join") || is(next, "left") || is(next, "inner") || is(next, "cross") || is(next, "union")
                        || is(next, ")") || is(next, ";") || is(next, ","))
                        out += " AS kestrum_sub" + QByteArray::number(++subqueryCount);
                }
                --depth;
            } else if (t.text == "=" && inSet && depth == 0 && numeric && !table.isEmpty() && !assigned.isEmpty()
                       && next && next->kind != Kind::String && !is(next, "null") && !numeric(table, assigned)) {
                // A number going into a text column is written as the file engine writes it.
                out += "= pg_temp.kestrum_text(";
                textValueOpen = true;
            } else if (t.text == ",") {
                if (textValueOpen && depth == 0) {
                    out += ")";
                    textValueOpen = false;
                }
                if (!calls.empty() && calls.back().depth == depth) {
                    Call& call = calls.back();
                    if ((call.fn == Fn::Coalesce && next && next->kind == Kind::String) || (call.fn == Fn::Concat && !call.comma))
                        out += "::text";
                    call.comma = true;
                }
                if (columnList && depth == 1)
                    expectColumn = true;
                if (inValues && depth == 1)
                    ++valueIndex;
                out += t.text;
            } else if (!t.text.isEmpty() && t.text[0] >= '0' && t.text[0] <= '9'
                       && (is(prev, "where") || is(prev, "and") || is(prev, "or")) && isConditionEnd(next)) {
                out += t.text.toDouble() != 0 ? "true" : "false";
            } else {
                out += t.text;
            }
        }
    }
    if (textValueOpen)
        out += ")";
    return out;
}

} // namespace kestrum
