// Reply parsing and request signing of the product API client, fed with
// canned replies: no network involved.
#include "AmazonConnector.h"
#include "Global.h"
#include "ScratchEnvironment.h"
#include "SignedQuery.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString Lookup = QStringLiteral("ItemLookup");
const QString Cart = QStringLiteral("CartCreate");

QByteArray LookupReply(const QString& items, const QString& request = QString())
{
    const QString requestElement = request.isEmpty()
        ? QStringLiteral("<Request><IsValid>True</IsValid></Request>")
        : request;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ItemLookupResponse "
                          "xmlns=\"http://webservices.amazon.com/AWSECommerceService/2011-08-01\">"
                          "<Items>%1%2</Items></ItemLookupResponse>")
        .arg(requestElement, items)
        .toUtf8();
}

QString ErrorRequest(const QString& code, const QString& message)
{
    return QStringLiteral("<Request><IsValid>True</IsValid><Errors><Error><Code>%1</Code>"
                          "<Message>%2</Message></Error><Error><Code>Second</Code>"
                          "<Message>second message</Message></Error></Errors></Request>")
        .arg(code, message);
}

QString Offers(const QString& amount, const QString& availability)
{
    return QStringLiteral("<Offers><Offer><OfferListing><OfferListingId>L-%1</OfferListingId>"
                          "<Price><Amount>%1</Amount><FormattedPrice>F%1</FormattedPrice></Price>"
                          "<Availability>%2</Availability>"
                          "<IsEligibleForSuperSaverShipping>1</IsEligibleForSuperSaverShipping>"
                          "</OfferListing></Offer></Offers>")
        .arg(amount, availability);
}

QString Item(const QString& asin, const QString& body)
{
    return QStringLiteral("<Item><ASIN>%1</ASIN>%2</Item>").arg(asin, body);
}

QDomElement ElementOf(QDomDocument& document, const QString& xml)
{
    document.setContent(xml);
    return document.documentElement();
}

} // namespace

class TestAmazonConnectorParsing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firstChildText_data();
    void firstChildText();

    void itemRecordKeys_data();
    void itemRecordKeys();
    void completeRecordOfFullLookup();
    void priceOnlyRecordLacksAttributesAndImages();
    void absentKeys_data();
    void absentKeys();
    void itemsInDocumentOrder();
    void emptyLookupDeliversEmptyList();
    void lookupErrorWithoutItemsReportsOnlyTheError();
    void lookupErrorKeepsTheValidItems();
    void errorDocumentIsReported();
    void malformedReplyIsReportedOnce_data();
    void malformedReplyIsReportedOnce();
    void cartReply_data();
    void cartReply();
    void unknownOperationEmitsNothing();

    void percentEncoding_data();
    void percentEncoding();
    void canonicalQueryOrder();
    void signatureMatchesPublishedExample();

private:
    struct Emitted
    {
        QList<QVariantList> items;
        QStringList carts;
        QStringList errors;
    };
    Emitted Parse(const QByteArray& xml, const QString& operation, const QString& locale);
    QVariantMap ParseOne(const QString& itemXml, const QString& locale);

    ScratchEnvironment m_scratch;
};

void TestAmazonConnectorParsing::initTestCase()
{
    Global::InitializeSettings();
    QVERIFY(!Global::AssociateIdString.value(QStringLiteral("jp")).isEmpty());
}

TestAmazonConnectorParsing::Emitted TestAmazonConnectorParsing::Parse(
    const QByteArray& xml, const QString& operation, const QString& locale)
{
    AmazonConnector connector;
    QSignalSpy items(&connector, &AmazonConnector::ProductInfoAvailable);
    QSignalSpy carts(&connector, &AmazonConnector::CartAvailable);
    QSignalSpy errors(&connector, &AmazonConnector::Error);
    connector.ParseXml(xml, operation, locale);
    Emitted emitted;
    for (const QList<QVariant>& arguments : std::as_const(items))
        emitted.items << arguments.at(0).toList();
    for (const QList<QVariant>& arguments : std::as_const(carts))
        emitted.carts << arguments.at(0).toString();
    for (const QList<QVariant>& arguments : std::as_const(errors))
        emitted.errors << arguments.at(0).toString();
    return emitted;
}

QVariantMap TestAmazonConnectorParsing::ParseOne(const QString& itemXml, const QString& locale)
{
    const Emitted emitted = Parse(LookupReply(itemXml), Lookup, locale);
    if (emitted.items.size() != 1 || emitted.items.first().size() != 1 || !emitted.errors.isEmpty())
        return {};
    return emitted.items.first().first().toMap();
}

void TestAmazonConnectorParsing::firstChildText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString nested = QStringLiteral(
        "<r><a><b><c>first</c><c>second</c></b><b><c>other b</c></b></a><d>x<e>y</e></d></r>");
    QTest::newRow("direct child") << nested << "d"
                                  << "xy";
    QTest::newRow("nested path") << nested << "a,b,c"
                                 << "first";
    QTest::newRow("only the first element of a name is searched")
        << QStringLiteral("<r><a><x>1</x></a><a><b>2</b></a></r>") << "a,b" << QString();
    QTest::newRow("missing step") << nested << "a,x,c" << QString();
    QTest::newRow("grandchild is not a child") << nested << "c" << QString();
    QTest::newRow("empty part finds nothing") << nested << "a,,c" << QString();
    QTest::newRow("attributes play no part")
        << QStringLiteral("<r><a c=\"attr\"/></r>") << "a,c" << QString();
    QTest::newRow("element without text") << QStringLiteral("<r><a/></r>") << "a" << QString();
}

void TestAmazonConnectorParsing::firstChildText()
{
    QFETCH(QString, xml);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QDomDocument document;
    QCOMPARE(AmazonConnector::GetFirstChildText(ElementOf(document, xml), path), expected);
}

void TestAmazonConnectorParsing::itemRecordKeys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("itemXml");
    QTest::addColumn<QVariantMap>("expected");

    const QString lowestNew
        = QStringLiteral("<OfferSummary><LowestNewPrice><Amount>1999</Amount>"
                         "<FormattedPrice>$19.99</FormattedPrice></LowestNewPrice></OfferSummary>");
    QTest::newRow("amount divided by 100")
        << "de" << Item("B1", lowestNew)
        << QVariantMap { { "LowestNewPrice", 19.99 }, { "FormattedLowestNewPrice", "$19.99" } };
    QTest::newRow("jp amount undivided")
        << "jp" << Item("B1", lowestNew + Offers("1999", "Now"))
        << QVariantMap { { "LowestNewPrice", 1999.0 }, { "Price", 1999.0 } };
    QTest::newRow("amount that is not a number reads 0")
        << "us" << Item("B1", Offers("abc", "Now"))
        << QVariantMap { { "Price", 0.0 }, { "InStock", false },
               { "Availability", "Not Available" } };
    QTest::newRow("no offers: not available whatever the text")
        << "us"
        << Item("B1",
               "<Offers><Offer><OfferListing><Availability>Usually ships in 24 hours"
               "</Availability></OfferListing></Offer></Offers>")
        << QVariantMap { { "Price", 0.0 }, { "FormattedPrice", "" }, { "InStock", false },
               { "Availability", "Not Available" } };
    QTest::newRow("positive price keeps availability")
        << "uk" << Item("B1", Offers("2550", "Usually dispatched within 24 hours"))
        << QVariantMap { { "Price", 25.5 }, { "FormattedPrice", "F2550" }, { "InStock", true },
               { "Availability", "Usually dispatched within 24 hours" },
               { "OfferListingId", "L-2550" }, { "IsEligibleForSuperSaverShipping", "1" } };
    QTest::newRow("first offer's first listing only")
        << "us"
        << Item("B1",
               "<Offers><Offer><OfferListing><Price><Amount>100</Amount></Price></OfferListing>"
               "<OfferListing><Price><Amount>50</Amount></Price></OfferListing></Offer>"
               "<Offer><OfferListing><Price><Amount>10</Amount></Price></OfferListing></Offer>"
               "</Offers>")
        << QVariantMap { { "Price", 1.0 } };
    QTest::newRow("small image only under image sets")
        << "us"
        << Item("B1",
               "<ImageSets><ImageSet><SmallImage><URL>http://i/s.jpg</URL></SmallImage>"
               "</ImageSet></ImageSets>")
        << QVariantMap { { "SmallImage", "http://i/s.jpg" } };
    QTest::newRow("direct image wins over image sets")
        << "us"
        << Item("B1",
               "<LargeImage><URL>http://i/direct.jpg</URL></LargeImage>"
               "<ImageSets><ImageSet><LargeImage><URL>http://i/set.jpg</URL></LargeImage>"
               "</ImageSet></ImageSets>")
        << QVariantMap { { "LargeImage", "http://i/direct.jpg" } };
    QTest::newRow("list price with its formatted text")
        << "fr"
        << Item("B1",
               "<ItemAttributes><Title>Livre</Title><ListPrice><Amount>1234</Amount>"
               "<FormattedPrice>EUR 12,34</FormattedPrice></ListPrice></ItemAttributes>")
        << QVariantMap { { "Title", "Livre" }, { "ListPrice", 12.34 },
               { "FormattedListPrice", "EUR 12,34" } };
    QTest::newRow("detail page built, reply's link ignored")
        << "ca" << Item("B00CA", "<DetailPageURL>http://elsewhere.example/x</DetailPageURL>")
        << QVariantMap { { "DetailPageURL",
               "http://" + Global::WebHost("ca")
                   + "/gp/product/B00CA?tag=" + Global::AssociateIdString.value("ca") } };
    QTest::newRow("missing ASIN reads empty")
        << "us" << QStringLiteral("<Item/>") << QVariantMap { { "ASIN", "" } };
}

void TestAmazonConnectorParsing::itemRecordKeys()
{
    QFETCH(QString, locale);
    QFETCH(QString, itemXml);
    QFETCH(QVariantMap, expected);
    const QVariantMap record = ParseOne(itemXml, locale);
    QVERIFY2(!record.isEmpty(), "exactly one record expected");
    QCOMPARE(record.value("Locale").toString(), locale);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(record.contains(it.key()), qPrintable(it.key()));
        if (it.value().typeId() == QMetaType::Double)
            QCOMPARE(record.value(it.key()).toDouble(), it.value().toDouble());
        else
            QCOMPARE(record.value(it.key()), it.value());
    }
}

void TestAmazonConnectorParsing::completeRecordOfFullLookup()
{
    const QString body = QStringLiteral(
        "<DetailPageURL>http://ignored</DetailPageURL>"
        "<SmallImage><URL>http://i/s.jpg</URL></SmallImage>"
        "<MediumImage><URL>http://i/m.jpg</URL></MediumImage>"
        "<ImageSets><ImageSet><LargeImage><URL>http://i/l.jpg</URL></LargeImage></ImageSet>"
        "</ImageSets>"
        "<ItemAttributes><Title>A Title</Title><ListPrice><Amount>2999</Amount>"
        "<FormattedPrice>$29.99</FormattedPrice></ListPrice></ItemAttributes>"
        "<OfferSummary><LowestNewPrice><Amount>1800</Amount><FormattedPrice>$18.00"
        "</FormattedPrice></LowestNewPrice><LowestUsedPrice><Amount>950</Amount>"
        "<FormattedPrice>$9.50</FormattedPrice></LowestUsedPrice></OfferSummary>");
    const QVariantMap record
        = ParseOne(Item("B000TEST01", body + Offers("1999", "In Stock")), "us");
    const QVariantMap expected {
        { "Locale", "us" },
        { "ASIN", "B000TEST01" },
        { "SmallImage", "http://i/s.jpg" },
        { "MediumImage", "http://i/m.jpg" },
        { "LargeImage", "http://i/l.jpg" },
        { "Title", "A Title" },
        { "ListPrice", 29.99 },
        { "FormattedListPrice", "$29.99" },
        { "LowestNewPrice", 18.0 },
        { "FormattedLowestNewPrice", "$18.00" },
        { "LowestUsedPrice", 9.5 },
        { "FormattedLowestUsedPrice", "$9.50" },
        { "OfferListingId", "L-1999" },
        { "Price", 19.99 },
        { "FormattedPrice", "F1999" },
        { "IsEligibleForSuperSaverShipping", "1" },
        { "Availability", "In Stock" },
        { "InStock", true },
        { "DetailPageURL",
            "http://" + Global::WebHost("us")
                + "/gp/product/B000TEST01?tag=" + Global::AssociateIdString.value("us") },
    };
    QCOMPARE(record, expected);
}

void TestAmazonConnectorParsing::priceOnlyRecordLacksAttributesAndImages()
{
    const QVariantMap record = ParseOne(Item("B2", Offers("500", "Now")), "de");
    const QStringList present { "Locale", "ASIN", "LowestNewPrice", "FormattedLowestNewPrice",
        "LowestUsedPrice", "FormattedLowestUsedPrice", "OfferListingId", "Price", "FormattedPrice",
        "IsEligibleForSuperSaverShipping", "Availability", "InStock", "DetailPageURL" };
    QStringList keys = record.keys();
    QStringList expected = present;
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(record.value("LowestNewPrice").toDouble(), 0.0);
    QCOMPARE(record.value("FormattedLowestUsedPrice").toString(), QString());
}

void TestAmazonConnectorParsing::absentKeys_data()
{
    QTest::addColumn<QString>("itemXml");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("no list price")
        << Item("B1", "<ItemAttributes><Title>T</Title></ItemAttributes>")
        << QStringList { "ListPrice", "FormattedListPrice" };
    QTest::newRow("no image on either path")
        << Item("B1", "<ImageSets><ImageSet/></ImageSets>")
        << QStringList { "SmallImage", "MediumImage", "LargeImage" };
    QTest::newRow("empty title") << Item("B1", "<ItemAttributes><Title/></ItemAttributes>")
                                 << QStringList { "Title" };
    QTest::newRow("no offer") << Item(
        "B1", "") << QStringList { "OfferListingId", "IsEligibleForSuperSaverShipping" };
}

void TestAmazonConnectorParsing::absentKeys()
{
    QFETCH(QString, itemXml);
    QFETCH(QStringList, absent);
    const QVariantMap record = ParseOne(itemXml, "us");
    QVERIFY(!record.isEmpty());
    for (const QString& key : std::as_const(absent))
        QVERIFY2(!record.contains(key), qPrintable(key));
}

void TestAmazonConnectorParsing::itemsInDocumentOrder()
{
    const QString items
        = Item("B3", "") + Item("B1", "") + QStringLiteral("<Other/>") + Item("B2", "");
    const Emitted emitted = Parse(LookupReply(items), Lookup, "us");
    QCOMPARE(emitted.items.size(), 1);
    QStringList asins;
    for (const QVariant& record : emitted.items.first())
        asins << record.toMap().value("ASIN").toString();
    // The walk follows the "Item" siblings, stepping over other elements.
    QCOMPARE(asins, (QStringList { "B3", "B1", "B2" }));
}

void TestAmazonConnectorParsing::emptyLookupDeliversEmptyList()
{
    const Emitted emitted = Parse(LookupReply(QString()), Lookup, "us");
    QCOMPARE(emitted.items.size(), 1);
    QVERIFY(emitted.items.first().isEmpty());
    QVERIFY(emitted.errors.isEmpty());
}

void TestAmazonConnectorParsing::lookupErrorWithoutItemsReportsOnlyTheError()
{
    const Emitted emitted = Parse(
        LookupReply(QString(), ErrorRequest("AWS.InvalidParameterValue", "B0BAD is not valid.")),
        Lookup, "us");
    QCOMPARE(emitted.errors, QStringList { "Invalid Request: B0BAD is not valid." });
    QVERIFY(emitted.items.isEmpty());
}

void TestAmazonConnectorParsing::lookupErrorKeepsTheValidItems()
{
    const QString items = Item("B1", Offers("100", "Now")) + Item("B2", "");
    const Emitted emitted = Parse(
        LookupReply(items, ErrorRequest("AWS.InvalidParameterValue", "B0BAD is not valid.")),
        Lookup, "uk");
    QCOMPARE(emitted.errors, QStringList { "Invalid Request: B0BAD is not valid." });
    QCOMPARE(emitted.items.size(), 1);
    QCOMPARE(emitted.items.first().size(), 2);
    QCOMPARE(emitted.items.first().at(0).toMap().value("Price").toDouble(), 1.0);
    QCOMPARE(emitted.items.first().at(1).toMap().value("ASIN").toString(), QString("B2"));
}

void TestAmazonConnectorParsing::errorDocumentIsReported()
{
    const QByteArray xml = "<ItemLookupErrorResponse><Error><Code>SignatureDoesNotMatch</Code>"
                           "<Message>The signature does not match.</Message></Error>"
                           "</ItemLookupErrorResponse>";
    const Emitted emitted = Parse(xml, Lookup, "us");
    QCOMPARE(emitted.errors, QStringList { "Invalid Request: The signature does not match." });
    QVERIFY(emitted.items.isEmpty());
}

void TestAmazonConnectorParsing::malformedReplyIsReportedOnce_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("operation");
    const QByteArray whole = LookupReply(Item("B1", Offers("100", "Now")));
    QTest::newRow("lookup cut in half") << whole.left(whole.size() / 2) << Lookup;
    QTest::newRow("empty lookup body") << QByteArray() << Lookup;
    QTest::newRow("cart not xml") << QByteArray("<html><body>oops") << Cart;
}

void TestAmazonConnectorParsing::malformedReplyIsReportedOnce()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, operation);
    const Emitted emitted = Parse(xml, operation, "us");
    QCOMPARE(emitted.errors.size(), 1);
    QVERIFY(emitted.errors.first().startsWith("Invalid reply: "));
    QVERIFY(emitted.items.isEmpty());
    QVERIFY(emitted.carts.isEmpty());
}

void TestAmazonConnectorParsing::cartReply_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("carts");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("purchase url") << QByteArray(
        "<CartCreateResponse><Cart><Request><IsValid>True</IsValid></Request>"
        "<CartId>1</CartId><PurchaseURL>https://www.example/cart?id=1&amp;h=x"
        "</PurchaseURL></Cart></CartCreateResponse>")
                                  << QStringList { "https://www.example/cart?id=1&h=x" }
                                  << QStringList();
    QTest::newRow("error only") << QByteArray(
        "<CartCreateResponse><Cart><Request><Errors><Error><Code>AWS.ECommerceService."
        "ItemNotEligibleForCart</Code><Message>Not eligible.</Message></Error>"
        "</Errors></Request><PurchaseURL>https://x</PurchaseURL></Cart>"
        "</CartCreateResponse>") << QStringList()
                                << QStringList { "Invalid Request: Not eligible." };
    QTest::newRow("no url, no error")
        << QByteArray("<CartCreateResponse><Cart><Request/></Cart></CartCreateResponse>")
        << QStringList() << QStringList();
}

void TestAmazonConnectorParsing::cartReply()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, carts);
    QFETCH(QStringList, errors);
    const Emitted emitted = Parse(xml, Cart, "us");
    QCOMPARE(emitted.carts, carts);
    QCOMPARE(emitted.errors, errors);
    QVERIFY(emitted.items.isEmpty());
}

void TestAmazonConnectorParsing::unknownOperationEmitsNothing()
{
    const Emitted emitted = Parse("not even xml", "CartAdd", "us");
    QVERIFY(emitted.items.isEmpty());
    QVERIFY(emitted.carts.isEmpty());
    QVERIFY(emitted.errors.isEmpty());
}

void TestAmazonConnectorParsing::percentEncoding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("comma") << "a,b"
                           << "a%2Cb";
    QTest::newRow("colon") << "12:16:08"
                           << "12%3A16%3A08";
    QTest::newRow("space is never plus") << "a b"
                                         << "a%20b";
    QTest::newRow("base64 characters") << "+/="
                                       << "%2B%2F%3D";
    QTest::newRow("unreserved kept") << "AZaz09-._~"
                                     << "AZaz09-._~";
    QTest::newRow("other ascii") << "*!'()&?#%"
                                 << "%2A%21%27%28%29%26%3F%23%25";
    QTest::newRow("utf-8 bytes, upper-case hex")
        << QString::fromUtf8("\xC3\xA9\xE2\x82\xAC") << "%C3%A9%E2%82%AC";
}

void TestAmazonConnectorParsing::percentEncoding()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(SignedQuery::PercentEncode(value), encoded);
}

void TestAmazonConnectorParsing::canonicalQueryOrder()
{
    QVariantMap parameters {
        { "Timestamp", "2026-12-05T12:16:08Z" },
        { "Service", "AWSECommerceService" },
        { "ResponseGroup", "OfferFull" },
        { "Operation", "CartCreate" },
        { "Item.2.OfferListingId", "x" },
        { "Item.10.OfferListingId", "y" },
        { "AssociateTag", "tag-20" },
        { "AWSAccessKeyId", "KEY" },
        { "aLower", "z" },
    };
    QCOMPARE(SignedQuery::CanonicalQuery(parameters),
        QString("AWSAccessKeyId=KEY&AssociateTag=tag-20&Item.10.OfferListingId=y&"
                "Item.2.OfferListingId=x&Operation=CartCreate&ResponseGroup=OfferFull&"
                "Service=AWSECommerceService&Timestamp=2026-12-05T12%3A16%3A08Z&aLower=z"));
}

void TestAmazonConnectorParsing::signatureMatchesPublishedExample()
{
    // The service's own documented example request and its signature under
    // the secret key "1234567890".
    const QString savedSecret = Global::SecretKeyString;
    Global::SecretKeyString = QStringLiteral("1234567890");
    const QVariantMap parameters {
        { "AWSAccessKeyId", "AKIAIOSFODNN7EXAMPLE" },
        { "AssociateTag", "mytag-20" },
        { "ItemId", "0679722769" },
        { "Operation", "ItemLookup" },
        { "ResponseGroup", "Images,ItemAttributes,Offers,Reviews" },
        { "Service", "AWSECommerceService" },
        { "Timestamp", "2014-08-18T12:00:00Z" },
        { "Version", "2013-08-01" },
    };
    const QUrl url = SignedQuery::SignedUrl("webservices.amazon.com", parameters);
    Global::SecretKeyString = savedSecret;
    QCOMPARE(url.toEncoded(),
        QByteArray("http://webservices.amazon.com/onca/xml?AWSAccessKeyId=AKIAIOSFODNN7EXAMPLE&"
                   "AssociateTag=mytag-20&ItemId=0679722769&Operation=ItemLookup&ResponseGroup="
                   "Images%2CItemAttributes%2COffers%2CReviews&Service=AWSECommerceService&"
                   "Timestamp=2014-08-18T12%3A00%3A00Z&Version=2013-08-01&Signature="
                   "j7bZM0LXZ9eXeZruTqWm2DIvDYVUU3wxPPpp%2BiXxzQc%3D"));
}

QTEST_GUILESS_MAIN(TestAmazonConnectorParsing)
#include "tst_amazonconnectorparsing.moc"
