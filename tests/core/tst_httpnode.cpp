// The HTTP node against scripted loopback servers that read each request and
// answer with raw bytes, a few at a time.
#include "Global.h"
#include "HttpNode.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Answers the n-th request with the n-th reply (the last one repeats), or
// with its own request line when there are none. An empty reply, or one that
// says "Connection: close", closes the connection. Held requests wait for
// Release().
class ScriptedServer : public QObject
{
public:
    explicit ScriptedServer(QTcpServer* server = new QTcpServer)
        : m_server(server)
    {
        m_server->setParent(this);
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
    }

    QString Expand(QString text) const
    {
        return text.replace("$PORT", QString::number(m_server->serverPort()));
    }
    QStringList Expand(QStringList texts) const
    {
        for (QString& text : texts)
            text = Expand(text);
        return texts;
    }
    void Release()
    {
        hold = false;
        for (const auto& [socket, index] : std::as_const(m_held))
            Answer(socket, index);
    }

    QByteArrayList replies;
    QByteArrayList requests;
    bool hold = false;
    int closed = 0;

private:
    void Read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        static const QRegularExpression lengthField(
            "\r\ncontent-length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const qsizetype size
                = end + 4 + lengthField.match(buffer.left(end)).captured(1).toLongLong();
            if (buffer.size() < size)
                return;
            requests << buffer.left(size);
            buffer.remove(0, size);
            if (hold)
                m_held.append({ socket, int(requests.size() - 1) });
            else
                Answer(socket, requests.size() - 1);
        }
    }
    void Answer(QPointer<QTcpSocket> socket, int index)
    {
        const QByteArray line = requests[index].left(requests[index].indexOf('\r'));
        const QByteArray reply = replies.isEmpty()
            ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(line.size()) + "\r\n\r\n"
                + line
            : Expand(replies.value(index, replies.last())).toLatin1();
        Write(socket, reply, 0, reply.size() > 4096 ? reply.size() : 7);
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

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, int>> m_held;
};

QString Get(const QString& path)
{
    return "GET http://127.0.0.1:$PORT" + path + " HTTP/1.1";
}

} // namespace

class TestHttpNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exchange_data();
    void exchange();
    void requestBytes_data();
    void requestBytes();
    void inFlight_data();
    void inFlight();
    void tls_data();
    void tls();

private:
    QTemporaryDir m_certificates;
};

void TestHttpNode::initTestCase()
{
    Global::UserAgentString = "PricewardenTest/1";
    // Every exchange below must still reach its server directly.
    qputenv("http_proxy", "http://127.0.0.1:9");
    qputenv("https_proxy", "http://127.0.0.1:9");
    qputenv("ALL_PROXY", "http://127.0.0.1:9");

    // A throw-away authority and a certificate for 127.0.0.1 signed by it.
    const QString ec = "ec_paramgen_curve:prime256v1";
    const QList<QStringList> steps {
        { "req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-subj", "/CN=Test CA",
            "-keyout", "ca.key", "-out", "ca.pem" },
        { "req", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
            "host.key", "-out", "host.csr" },
        { "x509", "-req", "-in", "host.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-extfile", "san.cnf", "-out", "host.pem" },
    };
    QFile san(m_certificates.filePath("san.cnf"));
    QVERIFY(san.open(QIODevice::WriteOnly) && san.write("subjectAltName=IP:127.0.0.1\n") > 0);
    san.close();
    for (const QStringList& step : steps) {
        QProcess openssl;
        openssl.setWorkingDirectory(m_certificates.path());
        openssl.start("openssl", step);
        QVERIFY2(
            openssl.waitForFinished() && openssl.exitCode() == 0, openssl.readAllStandardError());
    }
}

void TestHttpNode::exchange_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("lines");

    const QString start = "http://127.0.0.1:$PORT/start";
    const QByteArray moved = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nthere";
    const auto row = [&](const char* name, const QByteArrayList& replies, const QByteArray& body,
                         const QString& error = QString()) {
        QTest::newRow(name) << false << start << replies << false << body << error
                            << QStringList { Get("/start") };
    };
    row("content length", { "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello" }, "hello");
    row("chunked",
        { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
          "world\r\n0\r\n\r\n" },
        "hello world");
    row("until close", { "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end" }, "to the end");
    row("interim head",
        { "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok" }, "ok");
    row("500 delivers", { "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops" },
        "oops");
    row("404 refused", { "HTTP/1.1 404 Gone Fishing\r\nContent-Length: 4\r\n\r\nbody" }, "",
        "Gone Fishing");
    row("no reason phrase", { "HTTP/1.1 204\r\n\r\n" }, "", "HTTP status 204");
    row("closed early",
        { "HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\nshort" }, "",
        "closed");
    row("closed unanswered", { "" }, "", "Empty reply");
    row("too large",
        { "HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n" + QByteArray(16777217, 'x') }, "",
        "larger than 16 MiB");
    QTest::newRow("302 followed")
        << false << start
        << QByteArrayList { "HTTP/1.1 302 Found\r\nLocation: "
                            "http://127.0.0.1:$PORT/next\r\nContent-Length: 9\r\n\r\nnot this!",
               moved }
        << false << QByteArray("there") << QString() << QStringList { Get("/start"), Get("/next") };
    QTest::newRow("location in any case, relative")
        << false << "http://127.0.0.1:$PORT/dir/start"
        << QByteArrayList { "HTTP/1.1 301 Moved\r\nlOcAtIoN: next?a=1\r\nContent-Length: 0\r\n\r\n",
               moved }
        << false << QByteArray("there") << QString()
        << QStringList { Get("/dir/start"), Get("/dir/next?a=1") };
    QTest::newRow("post redirected as get")
        << true << start
        << QByteArrayList { "HTTP/1.1 303 See Other\r\nLocation: /next\r\n\r\n", moved } << false
        << QByteArray("there") << QString()
        << QStringList { "POST http://127.0.0.1:$PORT/start HTTP/1.1", Get("/next") };
    QTest::newRow("redirects bounded")
        << false << start
        << QByteArrayList { "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n" }
        << false << QByteArray() << "Too many redirects"
        << QStringList { Get("/start") } + QStringList(HttpNode::MaxRedirects, Get("/loop"));
    QTest::newRow("proxy when asked")
        << false << "http://shop.invalid/x" << QByteArrayList() << true
        << QByteArray("GET http://shop.invalid/x HTTP/1.1") << QString()
        << QStringList { "GET http://shop.invalid/x HTTP/1.1" };
    QTest::newRow("line break in the url")
        << false << "http://127.0.0.1:$PORT/a\r\nX-Injected: 1" << QByteArrayList() << false
        << Get("/a%0D%0AX-Injected:%201").toUtf8() << QString()
        << QStringList { Get("/a%0D%0AX-Injected:%201") };
    QTest::newRow("invalid url") << false << "no url at all" << QByteArrayList() << false
                                 << QByteArray() << "Invalid URL" << QStringList();
}

void TestHttpNode::exchange()
{
    QFETCH(bool, post);
    QFETCH(QString, url);
    QFETCH(QByteArrayList, replies);
    QFETCH(bool, proxy);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QStringList, lines);

    ScriptedServer server;
    server.replies = replies;
    HttpNode node;
    if (proxy)
        node.SetProxy(server.Expand("http://127.0.0.1:$PORT"));
    QSignalSpy bodies(&node, &HttpNode::HttpResponseAvailable);
    QSignalSpy errors(&node, &HttpNode::Error);
    bool idleWhileRelocating = false;
    connect(&node, &HttpNode::URLRelocated, &node, [&] { idleWhileRelocating |= node.IsIdle(); });
    post ? node.SendPostRequest(server.Expand(url), "a=1")
         : node.SendGetRequest(server.Expand(url));
    QVERIFY(!node.IsIdle());
    QTRY_COMPARE(bodies.count() + errors.count(), 1);
    QVERIFY(node.IsIdle());
    QVERIFY(!idleWhileRelocating);

    if (error.isEmpty())
        QCOMPARE(bodies.value(0).value(0).toString(), server.Expand(body));
    else
        QVERIFY2(errors.value(0).value(0).toString().contains(error),
            qPrintable(errors.value(0).value(0).toString()));
    QStringList seen;
    for (const QByteArray& request : std::as_const(server.requests)) {
        seen << request.left(request.indexOf('\r'));
        if (request.startsWith("GET"))
            QVERIFY2(request.endsWith("\r\n\r\n") && !request.contains("\r\nContent-"), request);
    }
    QCOMPARE(seen, server.Expand(lines));
}

void TestHttpNode::requestBytes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("postdata");
    QTest::addColumn<bool>("stayConnected");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    const QStringList plain { "Host: 127.0.0.1:$PORT", "User-Agent: PricewardenTest/1" };
    // Over a mebibyte, where curl would otherwise ask the server to continue first.
    const QString form = "name=J%C3%BCrgen&note=Grüße" + QString(1 << 20, 'x');
    const QStringList formFields = plain
        + QStringList { "Content-Type: application/x-www-form-urlencoded",
              "Content-Length: " + QString::number(form.toUtf8().size()) };
    QTest::newRow("get sends the text")
        << "http://127.0.0.1:$PORT/x?q=a%7eb&r=%2F" << false << QString() << true
        << "GET http://127.0.0.1:$PORT/x?q=a%7eb&r=%2F HTTP/1.1" << plain;
    QTest::newRow("credentials") << "http://shopper:p%40ss@127.0.0.1:$PORT/x" << false << QString()
                                 << true << "GET http://127.0.0.1:$PORT/x HTTP/1.1"
                                 << plain
            + QStringList { "Authorization: Basic " + QByteArray("shopper:p@ss").toBase64() };
    QTest::newRow("post") << "http://127.0.0.1:$PORT/form?a=b c" << true << form << true
                          << "POST http://127.0.0.1:$PORT/form?a=b%20c HTTP/1.1"
                          << formFields + QStringList { "Connection: keep-alive" };
    QTest::newRow("post, then close") << "http://127.0.0.1:$PORT/form" << true << form << false
                                      << "POST http://127.0.0.1:$PORT/form HTTP/1.1" << formFields;
}

void TestHttpNode::requestBytes()
{
    QFETCH(QString, url);
    QFETCH(bool, post);
    QFETCH(QString, postdata);
    QFETCH(bool, stayConnected);
    QFETCH(QString, line);
    QFETCH(QStringList, fields);

    ScriptedServer server;
    HttpNode node;
    QSignalSpy bodies(&node, &HttpNode::HttpResponseAvailable);
    url = server.Expand(url);
    post ? node.SendPostRequest(url, postdata, stayConnected) : node.SendGetRequest(url);
    QTRY_COMPARE(bodies.count(), 1);

    const QByteArray request = server.requests.value(0);
    const qsizetype end = request.indexOf("\r\n\r\n");
    QStringList head = QString::fromUtf8(request.left(end)).split("\r\n");
    QCOMPARE(head.takeFirst(), server.Expand(line));
    fields = server.Expand(fields);
    head.sort();
    fields.sort();
    QCOMPARE(head, fields);
    QCOMPARE(request.mid(end + 4), postdata.toUtf8());
}

void TestHttpNode::inFlight_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answered");

    QTest::newRow("newer request") << "newer" << Get("/second");
    QTest::newRow("abort") << "abort" << Get("/after");
    QTest::newRow("destroy") << "destroy" << QString();
}

void TestHttpNode::inFlight()
{
    QFETCH(QString, action);
    QFETCH(QString, answered);

    ScriptedServer server;
    server.hold = true;
    auto node = std::make_unique<HttpNode>();
    QSignalSpy bodies(node.get(), &HttpNode::HttpResponseAvailable);
    QSignalSpy errors(node.get(), &HttpNode::Error);
    node->SendGetRequest(server.Expand("http://127.0.0.1:$PORT/first"));
    QTRY_COMPARE(server.requests.count(), 1);
    QVERIFY(!node->IsIdle());

    if (action == "newer") {
        node->SendGetRequest(server.Expand("http://127.0.0.1:$PORT/second"));
    } else {
        action == "abort" ? node->Abort() : node.reset();
        QTRY_COMPARE(server.closed, 1);
        if (node) {
            QVERIFY(node->IsIdle());
            node->SendGetRequest(server.Expand("http://127.0.0.1:$PORT/after"));
        }
    }
    server.Release();
    if (node)
        QTRY_COMPARE(bodies.count(), 1);
    QCOMPARE(bodies.value(0).value(0).toString(), server.Expand(answered));
    QCOMPARE(bodies.count() + errors.count(), int(node != nullptr));
}

void TestHttpNode::tls_data()
{
    QTest::addColumn<bool>("trustTestAuthority");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("error");

    QTest::newRow("trusted") << true << "127.0.0.1" << QString();
    QTest::newRow("unknown authority") << false << "127.0.0.1"
                                       << "certificate";
    QTest::newRow("other host name") << true << "localhost"
                                     << "certificate";
}

void TestHttpNode::tls()
{
    QFETCH(bool, trustTestAuthority);
    QFETCH(QString, host);
    QFETCH(QString, error);

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(
        QSslCertificate::fromPath(m_certificates.filePath("host.pem")).value(0));
    QFile key(m_certificates.filePath("host.key"));
    QVERIFY(key.open(QIODevice::ReadOnly));
    configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
    auto* tlsServer = new QSslServer;
    tlsServer->setSslConfiguration(configuration);
    ScriptedServer server(tlsServer);

    HttpNode node;
    if (trustTestAuthority)
        node.SetCaBundle(m_certificates.filePath("ca.pem"));
    QSignalSpy bodies(&node, &HttpNode::HttpResponseAvailable);
    QSignalSpy errors(&node, &HttpNode::Error);
    node.SendGetRequest(server.Expand("https://" + host + ":$PORT/secret"));
    QTRY_COMPARE(bodies.count() + errors.count(), 1);
    if (error.isEmpty()) {
        QCOMPARE(bodies.value(0).value(0).toString(),
            server.Expand("GET https://127.0.0.1:$PORT/secret HTTP/1.1"));
    } else {
        QVERIFY2(errors.value(0).value(0).toString().contains(error),
            qPrintable(errors.value(0).value(0).toString()));
        QCOMPARE(server.requests.count(), 0);
    }
}

QTEST_GUILESS_MAIN(TestHttpNode)
#include "tst_httpnode.moc"
