/*
 * Turns exceptions from event handlers into user messages. ControleDeErroException returns
 * silently on aborts and a fixed set of grid messages, sends database errors to TraduzErroBanco,
 * and shows anything else's own text. TraduzErroBanco switches on the error's primary code: most
 * cases set a fixed text that is shown as one warning at the end, while some prompt and may mark
 * the failure final and end the program through the TSGBD. Lock conflicts go to lockOwner, which
 * takes the holding transaction's number from the server message and asks holderAddress for its
 * remote address in the monitoring tables.
 */
#include "ErrorHandler.h"

#include "Prompter.h"
#include "Sgbd.h"

#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QRegularExpression>
#include <QStringList>

namespace data {

// Splits only on CR, and a bare LF stays inside the line: "a\r\nb\rc" gives a, b, c, so n=2
// returns b, n=0 counts as 1 and n=9 returns c. A trailing CR adds an empty last line, so an n
// past the end then returns an empty string.
QString LinhaDaMensagem(const QString& text, int n)
{
    if (text.isEmpty())
        return {};
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            lines << current;
            current.clear();
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    lines << current;
    if (n < 1)
        n = 1;
    return n <= lines.size() ? lines[n - 1] : lines.last();
}

QString ErrorHandler::serverMessage(const db::DbError& e)
{
    // A leading dash is removed from every line: "-Table X\n-Col Y" becomes "Table X\r\nCol Y".
    QStringList lines = e.message().split(u'\n');
    for (QString& l : lines)
        if (l.startsWith(u'-'))
            l.remove(0, 1);
    return lines.join(QStringLiteral("\r\n"));
}

void ErrorHandler::ControleDeErroException(const std::exception& e)
{
    if (dynamic_cast<const db::Abort*>(&e))
        return;
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e)) {
        TraduzErroBanco(*dbe);
        return;
    }
    const QString message = QString::fromUtf8(e.what());
    // Only exact whole-message matches are ignored; the same text with anything before or after it
    // still reaches the warning.
    static const QStringList ignored = {QStringLiteral("Indice de grade fora de faixa"), QStringLiteral("Grid index out range"),
                                        QStringLiteral("Grid index out of range"), QStringLiteral("XSQLDA index out of range")};
    if (ignored.contains(message))
        return;
    m_prompter.warning(message);
}

void ErrorHandler::TraduzErroBanco(const db::DbError& e)
{
    const long long code = e.code();
    const QString message = serverMessage(e);
    // The detail is shown only when no case set a text: code 335544336 without 335544878 falls
    // through to the generic message ending in "\r335544336 - " and the server text.
    const QString detail = QStringLiteral("\r%1 - %2").arg(code).arg(message);
    const QString ti = QStringLiteral("Entre em contato com o T.I. (CPD)");
    const auto yesNo = Button::Yes | Button::No;
    QString text;

    switch (code) {
    case 335544321:
        text = QStringLiteral("Tamanho do texto em algum campo está muito grande. Favor verificar.");
        break;
    case 335544333:
    case 335544466: // a foreign key refusing the delete: the same dependants, as Firebird names them
        text = QStringLiteral("Este resgistro não pode ser excluído porque\nexistem outros que dependem dele e que não foram excluídos");
        break;
    case 335544334:
        text = QStringLiteral("Alguns dos valores informados estão nulos ou incorretos. Favor verificar os dados.");
        break;
    case 335544344:
        // When the error also carries 335545107, the program ends without asking; otherwise the
        // user chooses.
        if (e.hasCode(335545107)) {
            // The embedded engine's files are held by another program on this computer.
            m_prompter.warning(QStringLiteral("Os bancos de dados estão em uso por outro programa neste computador.\r"
                                              "Aberto diretamente no arquivo, um banco de dados só pode ser usado por um programa de cada vez.\r"
                                              "Para compartilhar os bancos de dados, use um servidor Firebird: no config.ini, informe cada banco de dados como "
                                              "\"servidor/porta:caminho\" (por exemplo, \"localhost/3050:/dados/fatura.fdb\").\r\r"
                                              "O sistema não pode ser iniciado\r") + ti);
            m_sgbd.setErroFinal(true);
            m_sgbd.terminate();
            return;
        }
        // Only Yes ends the program; No leaves it running.
        if (m_prompter.message(MessageKind::Error,
                               QStringLiteral("Erro tentando encontrar/abrir o arquivo de Banco de Dados\rProvavelmente o arquivo config.ini não está configurado corretamete\rO arquivo de banco de dados foi removido\r\rO sistema não pode ser iniciado\rDeseja Encerrar o sistema?\r") + ti,
                               yesNo) == Button::Yes) {
            m_sgbd.setErroFinal(true);
            m_sgbd.terminate();
        }
        return;
    case 335544345:
        lockOwner(e, message);
        return;
    case 335544336:
        // Firebird 3 reports a row held by another transaction as a deadlock carrying
        // "update conflicts with concurrent update": the same lock conflict to the user.
        if (e.hasCode(335544878)) {
            lockOwner(e, message);
            return;
        }
        break;
    case 335544347:
        // Takes up to 30 characters from index 28 of the joined server message; a shorter message
        // yields fewer or none.
        text = QStringLiteral("Este registro precisa ser preenchido corretamente: ") + message.mid(28, 30) +
               QStringLiteral("\rNão é permitida a inclusão ou alteração sem o preenchimento correto");
        break;
    case 335544351:
        text = QStringLiteral("Não pode executar Comando SQL. Há objetos dependentes");
        break;
    case 335544375:
        text = QStringLiteral("O banco de dados solicitado nao pode ser contactado\r") + ti;
        break;
    case 335544472:
        m_prompter.warning(QStringLiteral("O usuário de acesso ao banco de dados não está configurado\rO sistema não pode ser iniciado\r") + ti);
        m_sgbd.setErroFinal(true);
        m_sgbd.terminate();
        return;
    case 335544517:
        text = message;
        break;
    case 335544528:
        m_prompter.warning(QStringLiteral("Banco de dados foi reiniciado. Por Favor Fechar o sistema e tentar executar novamente.\r") + ti);
        m_sgbd.terminate();
        return;
    case 335544569:
        // The third and fourth lines name the object; serverMessage's CR LF separators split
        // cleanly because LinhaDaMensagem skips the LF after each CR.
        text = QStringLiteral("O sistema não conseguiu encontrar o Objeto de Banco de dados\rObjeto: ") + LinhaDaMensagem(message, 3) +
               QStringLiteral("\rNome: ") + LinhaDaMensagem(message, 4) +
               QStringLiteral("\rProvavelmente o seu banco de dados pode estar com uma versão inferior\r\rAção cancelada! Algumas funcionalidades estão comprometidas\r") + ti;
        break;
    case 335544653:
        text = QStringLiteral("O sistema não consegiu ler o Banco de Dados. Possivelmente ele está corrompido\r") + ti;
        break;
    case 335544665:
        text = QStringLiteral("Este registro já está cadastrado.Não é permitida a duplicidade de alguns campos desse registro");
        break;
    case 335544721:
        // The second prompt appears only after a Yes to the first, because && short-circuits;
        // ending the program takes Yes to both.
        if (m_prompter.message(MessageKind::Error, QStringLiteral("O Sistema esta encontrando dificuldades com sua rede\rDeseja tentar reconectar?\r") + ti, yesNo) == Button::Yes &&
            m_prompter.message(MessageKind::Error,
                               QStringLiteral("O sistema nao conseguiu se conectar ao servidor de BANCO DE DADOS\rProssivelmente o seu computador esta:\r1) SEM CONEXÃO REDE;\r2) SEM O CLIENTE FIREBIRD INSTALADO;\r3) SERVIDOR DE BANCO DE DADOS DESATIVADO\r\rDeseja Encerrar o sistema?\r") + ti,
                               yesNo) == Button::Yes) {
            m_sgbd.setErroFinal(true);
            m_sgbd.terminate();
        }
        return;
    case 335544726:
        // Here No ends the program, and the final-error flag is left unset, unlike in the cases
        // that set it.
        if (m_prompter.message(MessageKind::Warning, QStringLiteral("Seu sistema foi desconectado. Pelo servidor de Bancos\rTenta conectar novamente?\r") + ti, yesNo) == Button::No)
            m_sgbd.terminate();
        return;
    case 335544727:
        // The answer is ignored: either button just returns.
        m_prompter.message(MessageKind::Warning, QStringLiteral("Seu sistema ainda se encontra desconectado.\rTenta conectar novamente?\r") + ti, yesNo);
        return;
    case 335544744:
        text = QStringLiteral("Limite máximo de usuários execedido do Banco de Dados.\r") + ti;
        break;
    case 335544856:
        m_prompter.warning(QStringLiteral("Seu sistema foi desconectado.\r") + ti);
        m_sgbd.terminate();
        return;
    case 335566466:
        text = QStringLiteral("A sua alteraçao ainda não foi registrado no Banco de Dados. \rÉ recomendável que você feche o sistema e entre novamente.");
        break;
    default:
        break;
    }
    // Any code without a case, and any case that breaks without setting a text, gets the generic
    // message with the code and server text appended.
    if (text.isEmpty())
        text = QStringLiteral("Erro não controlado!\rFavor anotar o código do erro\r") + ti + u'\r' + detail;
    m_prompter.warning(text);
}

void ErrorHandler::lockOwner(const db::DbError& e, const QString& message)
{
    // "... number is N": the transaction that holds the lock.
    QString number;
    // For "... transaction number is 1234", the 30 characters after "number is " are matched,
    // leading spaces skipped, and "1234" captured. Without the phrase or the digits, number stays
    // empty and no lookup is made.
    const qsizetype at = message.indexOf(QLatin1String("number is "));
    if (at >= 0) {
        static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
        number = digits.match(message.mid(at + 10, 30)).captured(1);
    }
    std::optional<QString> address;
    if (!number.isEmpty()) {
        try {
            address = holderAddress(e, number.toLongLong());
        } catch (const std::exception&) {
            // The lookup only names the holder; the refusal is told all the same.
        }
    }
    const QString head = QStringLiteral("A ação que você está tentando está travado por outro usuário.\r");
    const QString tail = QStringLiteral("Tente novamente mais tarde. Ou entre em Contato com o a T.I. (CPD)\rTransação: ") + number;
    // A refused write never passes silently: a holder that is gone (or cannot be looked
    // up) still gets the message, without an address.
    m_prompter.message(MessageKind::Error, address ? head + QStringLiteral("I.P. número: ") + *address + u'\r' + tail : head + tail,
                       static_cast<Buttons>(Button::Ok));
}

std::optional<QString> ErrorHandler::holderAddress(const db::DbError& e, long long transaction)
{
    // The holder is looked for in the database that reported the conflict (its monitoring
    // tables know only their own transactions); the main database when that is unknown.
    const Db where = m_sgbd.attachedByString(e.database()).value_or(Db::Fatura);
    // A transaction of its own: the monitoring tables are a snapshot taken once per
    // transaction, and the connection's long-lived one keeps its first snapshot across
    // commit-retaining, so it would know only the holders of the run's first conflict.
    db::TransactionOptions options;
    options.readOnly = true;
    // An exception from any step here reaches lockOwner's catch, which then shows the message
    // without an address.
    db::Transaction lookup(m_sgbd.connection(where), options);
    db::Statement st(lookup,
                     // Unquoted names: the asset database speaks dialect 1.
                     QStringLiteral("SELECT m1.MON$TRANSACTION_ID, m1.MON$ATTACHMENT_ID, m2.MON$REMOTE_ADDRESS\n"
                                    "FROM MON$TRANSACTIONS m1\n"
                                    "INNER JOIN MON$ATTACHMENTS m2 ON m1.MON$ATTACHMENT_ID=m2.MON$ATTACHMENT_ID\n"
                                    "WHERE MON$TRANSACTION_ID=:N"));
    st.setParam(QStringLiteral("N"), transaction);
    st.open();
    std::optional<QString> address;
    // Only the first row is read, and its third column is the address; no row gives nullopt.
    if (st.fetch())
        address = st.asString(2);
    st.close();
    lookup.commit();
    return address;
}

} // namespace data
