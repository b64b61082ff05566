/*
 * Parses a distributor's answer and flattens its nested JSON into one list of offers. Both readers
 * start at rootOf, which tells text that is not JSON from an answer without offers, and then walk
 * down with lookups that turn a missing or wrongly typed field into an empty one. Scalars pass
 * through answerText, so vendor and order code come out in one form for every caller that compares
 * them, while stock stays raw JSON.
 */
#include "partsearch/answeroffers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace kestrum {

namespace {

std::optional<QJsonObject> rootOf(const QString& answer)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // A root that is an array gives an empty object here, so the caller ends with an empty list
    // and not with "not JSON".
    return doc.object();
}

QLatin1StringView key(const char* name) { return QLatin1StringView(name); }

} // namespace

QString answerText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        // "C100N " must not become a near twin of C100N in the part record.
        return v.toString().trimmed();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant number = v.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        // Fixed notation keeps an order code or quantity free of an exponent, and the shortest
        // form adds no digits: 0.5 gives "0.5".
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

std::optional<QList<AnswerOffer>> element14Offers(const QString& answer)
{
    const std::optional<QJsonObject> root = rootOf(answer);
    if (!root)
        return std::nullopt;
    QList<AnswerOffer> offers;
    // The root holds one search return whose name depends on the kind of search.
    for (auto it = root->begin(); it != root->end(); ++it) {
        // Root members that are no object, or have no products, turn into an empty array and add
        // nothing.
        for (const QJsonValue& pv : it.value().toObject().value(key("products")).toArray()) {
            const QJsonObject p = pv.toObject();
            offers.append({p, p, QStringLiteral("Newark"), answerText(p.value(key("sku"))),
                           p.value(key("stock")).toObject().value(key("level"))});
        }
    }
    return offers;
}

std::optional<QList<AnswerOffer>> octopartOffers(const QString& answer)
{
    const std::optional<QJsonObject> root = rootOf(answer);
    if (!root)
        return std::nullopt;
    QList<AnswerOffer> offers;
    // A match answer of the later versions is one result without the list around it.
    const QJsonArray results = root->contains(key("results")) ? root->value(key("results")).toArray() : QJsonArray{*root};
    for (const QJsonValue& rv : results) {
        const QJsonObject r = rv.toObject();
        QJsonArray items = r.value(key("items")).toArray();
        // The single item of a v2 result joins the list, so one loop serves both shapes.
        if (r.contains(key("item")))
            items.append(r.value(key("item")));
        for (const QJsonValue& iv : std::as_const(items)) {
            const QJsonObject item = iv.toObject();
            for (const QJsonValue& ov : item.value(key("offers")).toArray()) {
                const QJsonObject o = ov.toObject();
                QString vendor = answerText(o.value(key("supplier")).toObject().value(key("displayname")));
                if (vendor.isEmpty())
                    vendor = answerText(o.value(key("seller")).toObject().value(key("name")));
                // The presence of avail decides, not its value: an avail of null is taken as it is
                // and in_stock_quantity is not consulted.
                offers.append({item, o, vendor, answerText(o.value(key("sku"))),
                               o.value(o.contains(key("avail")) ? key("avail") : key("in_stock_quantity"))});
            }
        }
    }
    return offers;
}

} // namespace kestrum
