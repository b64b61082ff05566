#pragma once
// A value bound to a placeholder ("?") of a statement. The engine binds it: it never becomes part
// of the statement's text, so nothing in it can change what the statement does.
#include <QList>
#include <QString>

#include <concepts>
#include <cstddef>

namespace kestrum {

class SqlValue {
public:
    enum class Kind { Null, Text, Integer, Real };

    SqlValue() = default;  // NULL
    SqlValue(std::nullptr_t) {}
    // A text, even a null QString: it is bound as '' (the program never stores NULL for text).
    SqlValue(const QString& text) : kind_(Kind::Text), text_(text) {}
    SqlValue(QLatin1StringView text) : kind_(Kind::Text), text_(text) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    SqlValue(T value) : kind_(Kind::Integer), integer_(qint64(value)) {}
    template <std::floating_point T>
    SqlValue(T value) : kind_(Kind::Real), real_(double(value)) {}

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }
    qint64 integer() const { return integer_; }
    double real() const { return real_; }

private:
    Kind kind_ = Kind::Null;
    QString text_;
    qint64 integer_ = 0;
    double real_ = 0.0;
};

using SqlValues = QList<SqlValue>;

} // namespace kestrum
