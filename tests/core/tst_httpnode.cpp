// The HTTP node against a scripted loopback server that reads each request
// and answers with raw bytes, seven at a time.
#include "Global.h"
#include "HttpNode.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

const QString Local = "http://127.0.0.1:$PORT";
// Over a mebibyte, where curl would otherwise ask the server to continue first.
const QString Form = "name=J%C3%BCrgen&note=Grüße" + QString(1 << 20, 'x');

// A node and a loopback server scripted for it. The server answers the n-th
// request with the n-th reply (the last one repeats), or with the request
// line when there are none; an empty reply, or one saying "Connection:
// close", closes the connection. The node's outcomes read "=body" or "!error".
class Rig : public QObject
{
public:
    explicit Rig(QByteArrayList replies, QTcpServer* listener = new QTcpServer)
        : m_replies(std::move(replies))
        , m_listener(listener)
    {
        m_listener->setParent(this);
        m_listener->listen(QHostAddress::LocalHost);
        connect(m_listener, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
        connect(node.get(), &HttpNode::HttpResponseAvailable, this,
            [this](const QByteArray& body) { outcomes << "=" + body; });
        connect(node.get(), &HttpNode::Error, this,
            [this](const QString& error) { outcomes << "!" + error; });
    }
    QString Expand(QString text) const
    {
        return text.replace("$PORT", QString::number(m_listener->serverPort()));
    }
    // "GET url", "POST url" (keep-alive) or "POST/close url"; a path goes
    // to this server.
    void Send(const QString& request)
    {
        QString url = request.section(' ', 1);
        url = Expand(url.startsWith('/') ? Local + url : url);
        if (request.startsWith("POST"))
            node->SendPostRequest(url, Form, !request.startsWith("POST/close"));
        else
            node->SendGetRequest(url);
    }

    QStringList outcomes;
    QByteArrayList requests;
    int closed = 0;
    std::unique_ptr<HttpNode> node = std::make_unique<HttpNode>();

private:
    void Read(QTcpSocket* socket)
    {
        static const QRegularExpression length(
            "\r\ncontent-length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const qsizetype size = end + 4 + length.match(buffer.left(end)).captured(1).toInt();
            if (buffer.size() < size)
                return;
            requests << buffer.left(size);
            buffer.remove(0, size);
            const QByteArray line = requests.last().left(requests.last().indexOf('\r'));
            const QByteArray reply = m_replies.isEmpty()
                ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(line.size())
                    + "\r\n\r\n" + line
                : Expand(m_replies.value(requests.size() - 1, m_replies.last())).toLatin1();
            Write(socket, reply, 0, reply.size() > 4096 ? reply.size() : 7);
        }
    }
    void Write(QPointer<QTcpSocket> socket, const QByteArray& reply, qsizetype at, qsizetype piece)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(reply.mid(at, piece));
        if (at + piece < reply.size())
            QTimer::singleShot(1, this, [=] { Write(socket, reply, at + piece, piece); });
        else if (reply.isEmpty() || reply.contains("Connection: close"))
            socket->disconnectFromHost();
    }

    const QByteArrayList m_replies;
    QTcpServer* m_listener;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace

class TestHttpNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exchange_data();
    void exchange();

private:
    QTcpServer* Listener(bool bTls);

    QTemporaryDir m_certificates;
};

void TestHttpNode::initTestCase()
{
    Global::UserAgentString = "PricewardenTest/1";
    // Every exchange must still reach its server directly.
    for (const char* name : { "http_proxy", "https_proxy", "ALL_PROXY" })
        qputenv(name, "http://127.0.0.1:9");
    // A throw-away self-signed certificate for 127.0.0.1.
    QProcess openssl;
    openssl.setWorkingDirectory(m_certificates.path());
    openssl.start("openssl",
        QString("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "
                "host.key -out host.pem -subj /CN=host -addext subjectAltName=IP:127.0.0.1")
            .split(' '));
    QVERIFY2(openssl.waitForFinished() && openssl.exitCode() == 0, openssl.readAllStandardError());
}

// Plain, or TLS with the test certificate.
QTcpServer* TestHttpNode::Listener(bool bTls)
{
    if (!bTls)
        return new QTcpServer;
    QSslConfiguration configuration;
    configuration.setLocalCertificate(
        QSslCertificate::fromPath(m_certificates.filePath("host.pem")).value(0));
    QFile key(m_certificates.filePath("host.key"));
    if (key.open(QIODevice::ReadOnly))
        configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
    auto* listener = new QSslServer;
    listener->setSslConfiguration(configuration);
    return listener;
}

void TestHttpNode::exchange_data()
{
    QTest::addColumn<QString>("requests");
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("fields");

    // requests: sent in turn, split by " + "; a path goes to the server;
    // "abort" and "destroy" act on the node once the server has a request.
    // lines: the request lines the server saw, its address left out; fields:
    // those of the first request besides User-Agent. Lists split by "|".
    const auto row = [](const char* name, const QString& requests, const QByteArrayList& replies,
                         const QString& outcome, const QString& lines = "GET /start",
                         const QString& fields = "Host: 127.0.0.1:$PORT") {
        QTest::newRow(name) << requests << replies << outcome << lines << fields;
    };
    const auto reply = [&](const char* name, const QByteArray& reply, const QString& outcome) {
        row(name, "GET /start", { reply }, outcome);
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    reply("chunked", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "=hello");
    reply("until close", ok + "Connection: close\r\n\r\nto the end", "=to the end");
    reply("interim head", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok",
        "=ok");
    reply("500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", "=oops");
    reply("404", "HTTP/1.1 404 Gone Fishing\r\nContent-Length: 4\r\n\r\nbody", "!Gone Fishing");
    reply("no reason phrase", "HTTP/1.1 204\r\n\r\n", "!HTTP status 204");
    reply("reason phrase on one line",
        "HTTP/1.1 404 \x1b[2JGone\x7f Fishing\x01\r\nContent-Length: 0\r\n\r\n",
        "![2JGone Fishing");
    reply("closed early", ok + "Content-Length: 50\r\nConnection: close\r\n\r\nshort",
        "!transfer closed");
    reply("closed unanswered", "", "!Empty reply");
    reply("too large", ok + "Content-Length: 16777217\r\n\r\n" + QByteArray(16777217, 'x'),
        "!The response is larger than 16 MiB");

    const QByteArray there = ok + "Content-Length: 5\r\n\r\nthere";
    const QString form
        = "Host: 127.0.0.1:$PORT|Content-Type: application/x-www-form-urlencoded|Content-Length: "
        + QString::number(Form.toUtf8().size());
    row("302", "GET /start",
        { "HTTP/1.1 302 Found\r\nLocation: " + Local.toLatin1()
                + "/next\r\nContent-Length: 6\r\n\r\nnot me",
            there },
        "=there", "GET /start|GET /next");
    row("location in any case, relative", "GET /dir/start",
        { "HTTP/1.1 301 Moved\r\nlOcAtIoN: next?a=1\r\n\r\n", there }, "=there",
        "GET /dir/start|GET /dir/next?a=1");
    row("post redirected as get", "POST /start",
        { "HTTP/1.1 303 See Other\r\nLocation: /next\r\n\r\n", there }, "=there",
        "POST /start|GET /next", form + "|Connection: keep-alive");
    row("redirects bounded", "GET /start", { "HTTP/1.1 302 Found\r\nLocation: /loop\r\n\r\n" },
        "!Too many redirects",
        "GET /start" + QString("|GET /loop").repeated(HttpNode::MaxRedirects));
    // Answered with their own request line.
    row("newest answered", "GET /start + GET /newer", {}, "=GET /newer", "GET /start|GET /newer");
    row("get sends the text", "GET /x?q=a%7eb&r=%2F", {}, "=GET /x?q=a%7eb&r=%2F",
        "GET /x?q=a%7eb&r=%2F");
    row("credentials", "GET http://shopper:p%40ss@127.0.0.1:$PORT/x", {}, "=GET /x", "GET /x",
        "Host: 127.0.0.1:$PORT|Authorization: Basic " + QByteArray("shopper:p@ss").toBase64());
    row("post", "POST /form?a=b c", {}, "=POST /form?a=b%20c", "POST /form?a=b%20c",
        form + "|Connection: keep-alive");
    row("post, then close", "POST/close /form", {}, "=POST /form", "POST /form", form);
    row("line break in the url", "GET /a\r\nX-Injected: 1", {}, "=GET /a%0D%0AX-Injected:%201",
        "GET /a%0D%0AX-Injected:%201");
    // A host under .invalid is reached through the proxy the test names.
    row("proxy when asked", "GET http://shop.invalid/x", {}, "=GET http://shop.invalid/x",
        "GET http://shop.invalid/x", "Host: shop.invalid|Proxy-Connection: Keep-Alive");
    row("invalid url", "GET no url at all", {}, "!Invalid URL", "");
    const QByteArrayList halfway { ok + "Content-Length: 9\r\n\r\n", there };
    row("silent server", "GET /silent", halfway, "!Operation too slow", "GET /silent");
    row("abort", "GET /start + abort + GET /next", halfway, "=there", "GET /start|GET /next");
    row("destroy", "GET /start + destroy", halfway, "", "GET /start");
    // TLS; the test certificate is trusted unless the URL says otherwise.
    const QString secret = "GET https://127.0.0.1:$PORT/secret";
    row("tls", secret, {}, "=" + secret, secret);
    row("tls, unknown issuer", secret + "?untrusted", {}, "!SSL certificate problem", "");
    row("tls, other host name", "GET https://localhost:$PORT/secret", {},
        "!SSL: no alternative certificate subject name", "");
}

void TestHttpNode::exchange()
{
    QFETCH(QString, requests);
    QFETCH(QByteArrayList, replies);
    QFETCH(QString, outcome);
    QFETCH(QString, lines);
    QFETCH(QString, fields);

    Rig rig(replies, Listener(requests.contains("https:")));
    if (requests.contains("/silent"))
        rig.node->SetStallTimeout(1);
    if (!requests.contains("untrusted"))
        rig.node->SetCaBundle(m_certificates.filePath("host.pem"));
    if (requests.contains(".invalid/"))
        rig.node->SetProxy(rig.Expand(Local));
    bool idleWhileRelocating = false;
    connect(rig.node.get(), &HttpNode::URLRelocated, &rig,
        [&] { idleWhileRelocating |= rig.node->IsIdle(); });
    for (const QString& step : requests.split(" + ")) {
        if (step.startsWith("GET") || step.startsWith("POST")) {
            rig.Send(step);
            continue;
        }
        QTRY_VERIFY(!rig.requests.isEmpty());
        step == "abort" ? rig.node->Abort() : rig.node.reset();
        QTRY_COMPARE(rig.closed, 1);
        if (!rig.node) {
            QCOMPARE(rig.outcomes.size(), 0);
            return;
        }
        QVERIFY(rig.node->IsIdle());
    }
    QVERIFY(!rig.node->IsIdle());
    QTRY_COMPARE(rig.outcomes.size(), 1);
    QVERIFY(rig.node->IsIdle() && !idleWhileRelocating);
    const auto shorten
        = [&](QString line) { return line.remove(rig.Expand(Local)).remove(" HTTP/1.1"); };
    const QString seen = shorten(rig.outcomes[0]);
    outcome = rig.Expand(outcome);
    QVERIFY2(
        outcome.startsWith('!') ? seen.startsWith(outcome) : seen == outcome, qPrintable(seen));

    QStringList seenLines;
    for (const QByteArray& sent : std::as_const(rig.requests)) {
        seenLines << shorten(sent.left(sent.indexOf('\r')));
        if (sent.startsWith("GET"))
            QVERIFY2(sent.endsWith("\r\n\r\n") && !sent.contains("\r\nContent-"), sent);
    }
    QCOMPARE(seenLines.join('|'), rig.Expand(lines));
    if (rig.requests.isEmpty())
        return;
    const QByteArray& first = rig.requests.first();
    const qsizetype end = first.indexOf("\r\n\r\n");
    QStringList head = QString::fromUtf8(first.left(end)).split("\r\n").mid(1);
    QStringList expected = rig.Expand(fields + "|User-Agent: PricewardenTest/1").split('|');
    head.sort();
    expected.sort();
    QCOMPARE(head, expected);
    QCOMPARE(first.mid(end + 4), requests.startsWith("POST") ? Form.toUtf8() : QByteArray());
    if (requests.startsWith("POST/close"))
        QTRY_COMPARE(rig.closed, 1);
}

QTEST_GUILESS_MAIN(TestHttpNode)
#include "tst_httpnode.moc"
