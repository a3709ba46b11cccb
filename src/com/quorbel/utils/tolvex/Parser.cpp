/*
 * Turns script text into a Program in two passes. Lexer cuts the whole text into tokens, closing
 * with an End token; Grammar then reads them by recursive descent, one method per construct, and
 * builds the statement and expression nodes. Its methods share a position, a nesting depth and a
 * bracket count, the last deciding whether line ends separate statements or are skipped. Limits on
 * nesting and tree height keep both this recursion and the later walk over the tree bounded. The
 * first error throws with its line and ends the parse.
 */
#include "com/quorbel/utils/tolvex/Parser.h"

#include "platform/core/ScriptError.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

namespace com::quorbel::utils::tolvex {

namespace {

using platform::core::Dynamic;
using platform::core::ScriptError;

[[noreturn]] void fail(int line, const std::string& message) {
    throw ScriptError::text("line " + std::to_string(line) + ": " + message);
}

// ---------------------------------------------------------------------------------------------
// Tokens

struct Token {
    enum class Kind : std::uint8_t { Number, Text, Word, Punct, LineEnd, End };
    // End is the default because run pushes an otherwise untouched token when the text runs out.
    Kind kind = Kind::End;
    std::string text;  // Word, Punct; a Number's source text
    Dynamic value;     // Number, Text
    int line = 1;
};

// Plain ASCII ranges, so the locale has no influence; a byte from 0x80 up ends a word and is
// refused by punct.
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string describeChar(unsigned char c) {
    // Visible ASCII is quoted as it is; anything else is shown in hex, such as byte 0xc3, so the
    // message stays readable.
    if (c >= 0x21 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02x", c);
    return std::string("byte ") + buf;
}

// Keeps only a reference to the source, which must outlive it, and is good for a single run since
// its position is never reset.
class Lexer {
public:
    explicit Lexer(const std::string& text) : src(text) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            skipBlanks();
            Token t;
            // Taken before the token is consumed, so a LineEnd carries the number of the line it
            // closes.
            t.line = line;
            if (at >= src.size()) {
                out.push_back(std::move(t));
                return out;
            }
            const char c = src[at];
            if (c == '\n') {
                ++at;
                ++line;
                t.kind = Token::Kind::LineEnd;
            } else if (isDigit(c)) {
                number(t);
            } else if (c == '"') {
                text(t);
            } else if (isWordStart(c)) {
                const std::size_t start = at;
                while (at < src.size() && (isWordStart(src[at]) || isDigit(src[at]))) ++at;
                t.kind = Token::Kind::Word;
                t.text = src.substr(start, at - start);
            } else {
                punct(t);
            }
            out.push_back(std::move(t));
        }
    }

private:
    // A newline is not a blank, because it becomes a token. Dropping '\r' makes a CRLF ending
    // yield a single LineEnd.
    void skipBlanks() {
        while (at < src.size() && (src[at] == ' ' || src[at] == '\t' || src[at] == '\r')) ++at;
    }

    void number(Token& t) {
        const std::size_t start = at;
        bool integral = true;
        while (at < src.size() && isDigit(src[at])) ++at;
        // The dot belongs to the number only when a digit follows; `3.size` is read as 3, a dot
        // and a name.
        if (at + 1 < src.size() && src[at] == '.' && isDigit(src[at + 1])) {
            integral = false;
            ++at;
            while (at < src.size() && isDigit(src[at])) ++at;
        }
        // The exponent is taken only if at least one digit follows. Otherwise `at` stays on the
        // 'e', and the check at the end of this method refuses the number.
        if (at < src.size() && (src[at] == 'e' || src[at] == 'E')) {
            std::size_t e = at + 1;
            if (e < src.size() && (src[e] == '+' || src[e] == '-')) ++e;
            if (e < src.size() && isDigit(src[e])) {
                integral = false;
                at = e;
                while (at < src.size() && isDigit(src[at])) ++at;
            }
        }
        t.kind = Token::Kind::Number;
        t.text = src.substr(start, at - start);
        const double d = platform::core::parseNumberPrefix(t.text);
        // No sign is read here, so only the upper bound matters: 2147483647 is an int and
        // 2147483648 a float. A fraction or exponent makes a float even when the value is whole,
        // as in 1.0 or 2e5.
        if (integral && d <= std::numeric_limits<std::int32_t>::max()) {
            t.value = static_cast<std::int32_t>(d);
        } else {
            t.value = d;
        }
        // Refuses `12px` here, naming '12p', instead of passing on a number and a name side by
        // side.
        if (at < src.size() && isWordStart(src[at])) {
            fail(line, "a number runs into a name at '" + t.text + src[at] + "'");
        }
    }

    void text(Token& t) {
        const int startLine = line;
        ++at;
        std::string out;
        while (true) {
            // A raw newline cannot be part of a text, so a forgotten quote is reported on its own
            // line and does not swallow the rest of the script.
            if (at >= src.size() || src[at] == '\n') fail(startLine, "text not closed before the line end");
            const char c = src[at++];
            if (c == '"') break;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= src.size()) fail(startLine, "text not closed before the line end");
            const char e = src[at++];
            if (e == '"' || e == '\\') {
                out += e;
            } else if (e == 'n') {
                out += '\n';
            } else {
                fail(startLine, "unknown escape \\" + std::string(1, e) + " in a text; use \\\" \\\\ or \\n");
            }
        }
        t.kind = Token::Kind::Text;
        // Only value is filled, not Token::text; the kind is what keeps the text "if" apart from
        // the word if.
        t.value = std::move(out);
    }

    void punct(Token& t) {
        // Pairs are tried before single characters, or `<=` would split into `<` and `=`. A lone &
        // or | matches neither table and is refused.
        static constexpr std::string_view twos[] = {"==", "!=", "<=", ">=", "&&", "||"};
        for (std::string_view two : twos) {
            // compare stops at the end of the source, so a last single character is compared
            // without reading past it.
            if (src.compare(at, 2, two) == 0) {
                t.kind = Token::Kind::Punct;
                t.text = std::string(two);
                at += 2;
                return;
            }
        }
        static constexpr std::string_view ones = "()[]{},;.:=<>+-*/%!";
        const char c = src[at];
        if (ones.find(c) == std::string_view::npos) fail(line, "unexpected " + describeChar(static_cast<unsigned char>(c)));
        t.kind = Token::Kind::Punct;
        t.text = std::string(1, c);
        ++at;
    }

    const std::string& src;
    std::size_t at = 0;
    int line = 1;
};

// ---------------------------------------------------------------------------------------------
// Grammar

bool isReserved(const std::string& w) {
    return w == "var" || w == "if" || w == "else" || w == "while" || w == "null" || w == "true" || w == "false";
}

// Holds the state of one parse. The token vector is not changed after construction, so references
// from peek and next remain valid while pos moves on. pos never passes the closing End token,
// which keeps toks[pos] in range.
class Grammar {
public:
    explicit Grammar(std::vector<Token> tokens) : toks(std::move(tokens)) {}

    std::shared_ptr<Program> program() {
        auto p = std::make_shared<Program>();
        statementList(p->statements, false);
        return p;
    }

private:
    // Counts one level of nesting while it lives.
    struct Nest {
        // If this throws, ~Nest does not run and depth stays one too high; that has no effect, as
        // the error ends the parse.
        Nest(Grammar& g, int line) : g(g) {
            if (++g.depth > Parser::MAX_NESTING) {
                fail(line, "nesting deeper than " + std::to_string(Parser::MAX_NESTING) +
                               " levels; split the script with var");
            }
        }
        ~Nest() { --g.depth; }
        Grammar& g;
    };
    // Line ends are spaces while it lives (inside brackets), and count again after.
    struct Bracketed {
        // A count rather than a flag, so that closing an inner bracket does not bring line ends
        // back while an outer one is open.
        explicit Bracketed(Grammar& g) : g(g) { ++g.bracket; }
        ~Bracketed() { --g.bracket; }
        Grammar& g;
    };

    const Token& peek() {
        // Inside brackets, looking ahead also moves pos over line ends; outside them it changes
        // nothing.
        if (bracket > 0) skipLineEnds();
        return toks[pos];
    }
    const Token& next() {
        const Token& t = peek();
        // End is not consumed, so reading on at the end of the script keeps returning it.
        if (t.kind != Token::Kind::End) ++pos;
        return t;
    }
    void skipLineEnds() {
        while (toks[pos].kind == Token::Kind::LineEnd) ++pos;
    }
    bool isPunct(const char* p) {
        const Token& t = peek();
        return t.kind == Token::Kind::Punct && t.text == p;
    }
    bool isWord(const char* w) {
        const Token& t = peek();
        return t.kind == Token::Kind::Word && t.text == w;
    }
    // Consumes the token only on a match, so callers can try alternatives in turn.
    bool accept(const char* p) {
        if (!isPunct(p)) return false;
        ++pos;
        return true;
    }
    void expect(const char* p, const char* where) {
        if (!accept(p)) fail(peek().line, std::string("expected '") + p + "' " + where + ", found " + describe(peek()));
    }

    static std::string describe(const Token& t) {
        switch (t.kind) {
        case Token::Kind::End: return "the end of the script";
        case Token::Kind::LineEnd: return "a line end";
        case Token::Kind::Text: return "a text";
        case Token::Kind::Number: return "the number " + t.text;
        case Token::Kind::Word:
        case Token::Kind::Punct: return "'" + t.text + "'";
        }
        return "?";
    }

    ExprPtr node(Expr::Kind kind, int line) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = line;
        return e;
    }
    // The interpreter walks the tree recursively: a chain of operators that parses flat must not
    // build a tree taller than it can walk.
    ExprPtr done(ExprPtr e) {
        // The kids already carry their heights, so one level is enough to look at. In 1 + 2 + 3
        // the inner sum gets 2 and the outer 3, although the operators added no Nest level.
        int h = 0;
        for (const auto& k : e->kids) h = std::max(h, k->height);
        e->height = h + 1;
        if (e->height > Parser::MAX_HEIGHT) {
            fail(e->line, "expression deeper than " + std::to_string(Parser::MAX_HEIGHT) +
                              " levels; split it with var");
        }
        return e;
    }

    // Statements up to the end (or the closing brace of a block).
    void statementList(std::vector<StmtPtr>& out, bool inBlock) {
        while (true) {
            while (peek().kind == Token::Kind::LineEnd || isPunct(";")) ++pos;
            const Token& t = peek();
            if (t.kind == Token::Kind::End) {
                if (inBlock) fail(t.line, "expected '}' to close the block, found the end of the script");
                return;
            }
            // At the top level a stray '}' is not handled here; it goes on to statement and fails
            // there as a missing expression.
            if (inBlock && isPunct("}")) {
                ++pos;
                return;
            }
            out.push_back(statement());
            const Token& after = peek();
            // The separator is checked but not consumed; the top of the loop skips it. A block's
            // last statement may end at '}', while `a b` on one line is refused.
            const bool ends = after.kind == Token::Kind::LineEnd || after.kind == Token::Kind::End ||
                              isPunct(";") || (inBlock && isPunct("}"));
            if (!ends) fail(after.line, "expected ';' or a line end after the statement, found " + describe(after));
        }
    }

    StmtPtr statement() {
        const int line = peek().line;
        // Lives until the body and the else branch are parsed, so each `else if` in a chain adds a
        // level.
        Nest nest(*this, line);
        auto s = std::make_unique<Stmt>();
        s->line = line;
        if (isWord("var")) {
            ++pos;
            const Token& name = next();
            if (name.kind != Token::Kind::Word || isReserved(name.text)) {
                fail(name.line, "expected a name after 'var', found " + describe(name));
            }
            s->kind = Stmt::Kind::Var;
            s->name = name.text;
            expect("=", "after the name of a var");
            s->value = expression();
        } else if (isWord("if") || isWord("while")) {
            const bool isIf = isWord("if");
            ++pos;
            s->kind = isIf ? Stmt::Kind::If : Stmt::Kind::While;
            expect("(", isIf ? "after 'if'" : "after 'while'");
            {
                // The inner scope ends before the body is read, so line ends separate statements
                // there again.
                Bracketed b(*this);
                s->value = expression();
                expect(")", "after the condition");
            }
            // Only line ends are skipped, not ';', so `while (c);` is an error and an empty body
            // is written {}.
            skipLineEnds();
            s->then = statement();
            if (isIf) {
                // `if (c) a; else b` reads as one statement, as it does in the C family.
                const std::size_t mark = pos;
                skipLineEnds();
                if (isPunct(";")) ++pos;
                skipLineEnds();
                // The innermost open if looks for its else first, so an else belongs to the
                // nearest if.
                if (isWord("else")) {
                    ++pos;
                    skipLineEnds();
                    s->otherwise = statement();
                } else {
                    pos = mark;
                }
            }
        } else if (isWord("else")) {
            fail(line, "'else' without an 'if' before it");
        } else if (isPunct("{")) {
            // A '{' at the start of a statement opens a block; a map literal is read only where an
            // expression is expected.
            ++pos;
            s->kind = Stmt::Kind::Block;
            statementList(s->body, true);
        } else {
            ExprPtr e = expression();
            // '=' is no operator of the expression grammar, so the target is parsed as an ordinary
            // expression and checked afterwards. `a = b = c` is refused, since the second '=' is
            // left over after the value.
            if (accept("=")) {
                if (e->kind != Expr::Kind::Name && e->kind != Expr::Kind::Member && e->kind != Expr::Kind::Index) {
                    fail(line, "only a name, a.b or a[i] can be assigned to");
                }
                s->kind = Stmt::Kind::Assign;
                s->target = std::move(e);
                skipLineEnds();
                s->value = expression();
            } else {
                s->kind = Stmt::Kind::Expression;
                s->value = std::move(e);
            }
        }
        return s;
    }

    // Entry point for each full expression, including those in parentheses, arguments and items,
    // so each of these adds a nesting level.
    ExprPtr expression() {
        Nest nest(*this, peek().line);
        return binary(0);
    }

    // Binding levels, loosest first.
    struct Level {
        // Unused slots are null pointers, which end the search in binary. codes[i] is the operator
        // for ops[i], so the two must keep the same order.
        const char* ops[4];
        Op codes[4];
    };
    static constexpr Level LEVELS[] = {
        {{"||"}, {Op::Or}},
        {{"&&"}, {Op::And}},
        {{"==", "!="}, {Op::Eq, Op::Ne}},
        {{"<", "<=", ">", ">="}, {Op::Lt, Op::Le, Op::Gt, Op::Ge}},
        {{"+", "-"}, {Op::Add, Op::Sub}},
        {{"*", "/", "%"}, {Op::Mul, Op::Div, Op::Mod}},
    };
    static constexpr int LEVEL_COUNT = sizeof(LEVELS) / sizeof(LEVELS[0]);

    // Parses operands one level tighter and joins them in a loop, so equal operators group from
    // the left: 10 - 4 - 3 is (10 - 4) - 3 = 3. In 1 + 2 * 3 the right operand of + is read at the
    // level of *, which takes 2 * 3 whole.
    ExprPtr binary(int level) {
        if (level == LEVEL_COUNT) return unary();
        ExprPtr left = binary(level + 1);
        while (true) {
            const Token& t = peek();
            if (t.kind != Token::Kind::Punct) return left;
            int found = -1;
            for (int i = 0; i < 4 && LEVELS[level].ops[i]; ++i) {
                if (t.text == LEVELS[level].ops[i]) found = i;
            }
            if (found < 0) return left;
            ++pos;
            // An operator cannot end a statement, so the operand may start on the next line.
            skipLineEnds();
            auto e = node(Expr::Kind::Binary, t.line);
            e->op = LEVELS[level].codes[found];
            e->kids.push_back(std::move(left));
            e->kids.push_back(binary(level + 1));
            left = done(std::move(e));
        }
    }

    ExprPtr unary() {
        if (isPunct("-") || isPunct("!")) {
            const Token& t = next();
            // Signs recurse without passing through expression, so a long run such as !!!!x needs
            // its own count.
            Nest nest(*this, t.line);
            auto e = node(Expr::Kind::Unary, t.line);
            e->op = t.text == "-" ? Op::Neg : Op::Not;
            e->kids.push_back(unary());
            return done(std::move(e));
        }
        // Postfix parts bind tighter than a sign: -a.b negates the member.
        return postfix(primary());
    }

    // Wraps the expression once per suffix, so a.b[0](x) is a Call of an Index of a Member.
    // Outside brackets a line end stops the chain, so a '(' on the next line begins a new
    // statement instead of a call.
    ExprPtr postfix(ExprPtr e) {
        while (true) {
            const int line = peek().line;
            if (accept(".")) {
                const Token& name = next();
                // Reserved words are accepted here, so a member may be named `if` or `null`.
                if (name.kind != Token::Kind::Word) fail(name.line, "expected a name after '.', found " + describe(name));
                auto m = node(Expr::Kind::Member, line);
                m->name = name.text;
                m->kids.push_back(std::move(e));
                e = done(std::move(m));
            } else if (accept("[")) {
                Bracketed b(*this);
                auto m = node(Expr::Kind::Index, line);
                m->kids.push_back(std::move(e));
                m->kids.push_back(expression());
                expect("]", "after the index");
                e = done(std::move(m));
            } else if (accept("(")) {
                Bracketed b(*this);
                auto m = node(Expr::Kind::Call, line);
                m->kids.push_back(std::move(e));
                // Unlike a list, an argument list cannot end in a comma: after ',' another
                // expression is required.
                if (!accept(")")) {
                    while (true) {
                        m->kids.push_back(expression());
                        if (accept(")")) break;
                        expect(",", "between arguments");
                    }
                }
                e = done(std::move(m));
            } else {
                return e;
            }
        }
    }

    ExprPtr primary() {
        const Token& t = next();
        switch (t.kind) {
        case Token::Kind::Number:
        case Token::Kind::Text: {
            auto e = node(Expr::Kind::Literal, t.line);
            e->value = t.value;
            return e;
        }
        case Token::Kind::Word: {
            // Starts as a Literal with a default, null value, which is already the finished node
            // for `null`.
            auto e = node(Expr::Kind::Literal, t.line);
            if (t.text == "null") return e;
            if (t.text == "true" || t.text == "false") {
                e->value = t.text == "true";
                return e;
            }
            if (isReserved(t.text)) fail(t.line, "expected an expression, found '" + t.text + "'");
            e->kind = Expr::Kind::Name;
            e->name = t.text;
            return e;
        }
        case Token::Kind::Punct:
            if (t.text == "(") {
                Bracketed b(*this);
                // Returns the inner node itself, so parentheses leave no trace in the tree:
                // (a.b)(1) is the same method call as a.b(1).
                ExprPtr e = expression();
                expect(")", "to close the parenthesis");
                return e;
            }
            if (t.text == "[") return list(t.line);
            if (t.text == "{") return map(t.line);
            break;
        default: break;
        }
        fail(t.line, "expected an expression, found " + describe(t));
    }

    ExprPtr list(int line) {
        // Comes on top of the level each item takes in expression: [[1]] reaches five levels, plus
        // one for its statement.
        Nest nest(*this, line);
        Bracketed b(*this);
        auto e = node(Expr::Kind::List, line);
        // Testing for ']' before each item allows both [] and a trailing comma.
        while (!accept("]")) {
            e->kids.push_back(expression());
            if (accept("]")) break;
            expect(",", "between list items");
        }
        return done(std::move(e));
    }

    ExprPtr map(int line) {
        Nest nest(*this, line);
        Bracketed b(*this);
        auto e = node(Expr::Kind::Map, line);
        while (!accept("}")) {
            // The lexer yields '-' as its own token, so the sign is joined to the key here. A text
            // after '-' is not a textKey and is refused below.
            const bool negative = accept("-");
            const Token& k = next();
            const bool textKey = k.kind == Token::Kind::Text && !negative;
            Dynamic key = k.value;
            if (!textKey && k.kind == Token::Kind::Number && negative) {
                // -2147483648 is the one key whose digits alone do not fit.
                if (key.isInt()) key = -key.getInt();
                else if (key.isFloat() && key.getFloat() == 2147483648.0) key = std::numeric_limits<std::int32_t>::min();
            }
            // Floats are refused even when whole, so 1.0 and an unsigned 2147483648 are not keys.
            if (!textKey && !(k.kind == Token::Kind::Number && key.isInt())) {
                fail(k.line, "expected a text or a whole number as a map key, found " + describe(k));
            }
            // Each key is compared with the first, because the interpreter picks the kind of map
            // from that one alone.
            if (!e->keys.empty() && e->keys.front().isString() != textKey) {
                fail(k.line, "a map's keys are all texts or all whole numbers");
            }
            // keys and kids grow together, so entry i has its key and value at the same index.
            // Duplicates are kept, in source order.
            e->keys.push_back(std::move(key));
            expect(":", "after a map key");
            e->kids.push_back(expression());
            if (accept("}")) break;
            expect(",", "between map entries");
        }
        return done(std::move(e));
    }

    std::vector<Token> toks;
    std::size_t pos = 0;
    int depth = 0;
    int bracket = 0;
};

}  // namespace

std::shared_ptr<Program> Parser::parse(const std::string& text) const {
    // The Lexer and Grammar are temporaries, so calls share no state, and the referenced text only
    // has to last for this one expression.
    return Grammar(Lexer(text).run()).program();
}

}  // namespace com::quorbel::utils::tolvex
