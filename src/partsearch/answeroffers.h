#pragma once
// The offers in the distributors' answers, walked in one place for the result list and for the
// offer terms: both name an offer by the same vendor and order code, which is how a transfer
// finds the terms of the result row it was given.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kestrum {

struct AnswerOffer {
    QJsonObject part;   // what the offer sells: element14's product, Octopart's item
    QJsonObject offer;  // its terms: element14's product again, Octopart's offer
    QString vendor;
    QString sku;
    QJsonValue stock;   // the seller's stock as the answer writes it
};

// A scalar of an answer as text: strings without blanks around them, whole numbers without a
// fraction; objects, arrays, null and missing fields give empty text.
QString answerText(const QJsonValue& v);

// Every offer of the answer in the answer's order; nothing when the text is not JSON.
// element14 answers name no seller: every offer is Newark's, as the result list has always said.
std::optional<QList<AnswerOffer>> element14Offers(const QString& answer);
// Octopart answers of v2 (results of one item, the seller a supplier's displayname) and of later
// versions (items, the seller's name, in_stock_quantity).
std::optional<QList<AnswerOffer>> octopartOffers(const QString& answer);

} // namespace kestrum
