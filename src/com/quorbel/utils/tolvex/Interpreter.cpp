/*
 * Computes the result of a parsed script by walking its tree, with one recursive call per
 * statement or expression node. execute builds a Run for each call; the Run holds that call's vars
 * and step count, while the table, the limits, currentLine and runDepth stay in the Interpreter
 * and are shared by nested runs. Statements record their line and hand expressions to eval, which
 * branches by node kind. Helpers throw script errors without a line; these unwind to execute,
 * which puts the line in front.
 */
#include "com/quorbel/utils/tolvex/Interpreter.h"

#include "com/quorbel/utils/tolvex/Expr.h"
#include "com/quorbel/utils/tolvex/Stmt.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/ScriptError.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>

namespace com::quorbel::utils::tolvex {

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::ScriptError;

// A fault of the script; execute adds the line.
[[noreturn]] void fault(const std::string& message) { throw ScriptError::text(message); }

std::string shown(const Dynamic& v) {
    if (v.isString()) return "\"" + v.getString() + "\"";
    std::string s = v.toString();
    // A rendering of 75 bytes is cut to its first 57 plus three dots; one of exactly 60 stays
    // whole.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Bools take the int path in arithmetic, so true + 1 is the int 2.
bool intLike(const Dynamic& v) { return v.isInt() || v.isBool(); }
std::int64_t intOf(const Dynamic& v) { return v.isBool() ? (v.getBool() ? 1 : 0) : v.getInt(); }

// Takes a result worked out in 64 bits, where even the largest product of two 32-bit ints, 2^62,
// fits. Past the 32-bit range it becomes a float instead of wrapping: 2147483647 + 1 gives
// 2147483648.0.
Dynamic fromWide(std::int64_t r) {
    if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()) {
        return Dynamic(static_cast<std::int32_t>(r));
    }
    return Dynamic(static_cast<double>(r));
}

// A list index or int-map key: a whole number in range, else none.
std::optional<double> wholeNumber(const Dynamic& v) {
    if (!v.isNumber()) return std::nullopt;
    const double d = v.numberOrZero();
    // Infinity equals its own trunc, so it needs the isfinite test. 2.0 passes and 2.5 does not;
    // negative numbers pass too, so the list code checks its own bounds.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    return d;
}

}  // namespace

class Interpreter::Run {
public:
    explicit Run(Interpreter& in) : in(in) {}

    // `last` is handed by reference through nested statements, so an expression statement inside
    // an if or a loop body also sets the result. Vars and assignments leave it alone.
    Dynamic program(const Program& p) {
        Dynamic last;
        for (const auto& s : p.statements) statement(*s, last);
        return last;
    }

private:
    void step() {
        // With a limit of 3, three steps pass and the fourth faults.
        if (in.limits.maxSteps != 0 && ++steps > in.limits.maxSteps) {
            fault("stopped after " + std::to_string(in.limits.maxSteps) + " steps");
        }
    }

    void statement(const Stmt& s, Dynamic& last) {
        // Set before step, so that hitting the step limit is reported at this statement.
        in.currentLine = s.line;
        step();
        switch (s.kind) {
        // The right side is evaluated before the name is created, so `var x = x + 1` reads x from
        // the table and then shadows it for the rest of the run.
        case Stmt::Kind::Var: vars[s.name] = eval(*s.value); break;
        case Stmt::Kind::Assign: assign(*s.target, *s.value); break;
        case Stmt::Kind::If:
            if (eval(*s.value).asBoolean()) {
                statement(*s.then, last);
            } else if (s.otherwise) {
                statement(*s.otherwise, last);
            }
            break;
        case Stmt::Kind::While:
            while (true) {
                // The body has moved currentLine on; a fault in the condition must name the line
                // of the while again.
                in.currentLine = s.line;
                if (!eval(*s.value).asBoolean()) break;
                statement(*s.then, last);
                // Charges the turn itself on top of the body's statements. Two turns over a body
                // of one expression statement cost 1 + 2 * (1 + 1) = 5 steps.
                step();
            }
            break;
        case Stmt::Kind::Block:
            // A block opens no scope: its vars go into the run's one map and stay visible after
            // the closing brace.
            for (const auto& b : s.body) statement(*b, last);
            break;
        case Stmt::Kind::Expression: last = eval(*s.value); break;
        }
    }

    Dynamic lookup(const std::string& name) {
        if (auto v = vars.find(name); v != vars.end()) return v->second;
        if (auto t = in.table.find(name); t != in.table.end()) return t->second;
        fault("unknown name '" + name + "'");
    }

    void assign(const Expr& target, const Expr& valueExpr) {
        switch (target.kind) {
        case Expr::Kind::Name: {
            // Evaluated before the name is looked up, because a call in the value may run code
            // that changes the table.
            Dynamic v = eval(valueExpr);
            if (auto it = vars.find(target.name); it != vars.end()) {
                it->second = std::move(v);
            } else {
                in.table[target.name] = std::move(v);
            }
            return;
        }
        case Expr::Kind::Member: {
            // Object, then value, then the null check: in `a.b = f()`, f has already run when a
            // null `a` is reported.
            Dynamic obj = eval(*target.kids[0]);
            Dynamic v = eval(valueExpr);
            if (obj.isNull()) fault("cannot set '" + target.name + "' of null");
            platform::core::setMember(obj, target.name, v);
            return;
        }
        case Expr::Kind::Index: {
            Dynamic obj = eval(*target.kids[0]);
            Dynamic key = eval(*target.kids[1]);
            Dynamic v = eval(valueExpr);
            setIndex(obj, key, v);
            return;
        }
        default: fault("only a name, a.b or a[i] can be assigned to");
        }
    }

    // Writes by the kind of container. A bad list index or int-map key is a fault here, whereas
    // getIndex answers null for the same key.
    void setIndex(const Dynamic& obj, const Dynamic& key, const Dynamic& v) {
        if (obj.isArray()) {
            auto i = wholeNumber(key);
            if (!i || *i < 0 || *i > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
                fault("list index " + shown(key) + " is not a whole number from 0");
            }
            obj.set(static_cast<std::size_t>(*i), v);
        } else if (obj.isMap()) {
            // A key that is not a text is spelled out as one, so a number and the text with the
            // same spelling reach the same entry.
            obj.set(key.isString() ? key.getString() : key.toString(), v);
        } else if (obj.isIntMap()) {
            auto i = wholeNumber(key);
            if (!i) fault("int-map key " + shown(key) + " is not a whole number");
            obj.setKey(platform::core::truncTo<std::int32_t>(*i), v);
        } else if (obj.isObject()) {
            platform::core::setMember(obj, key.toString(), v);
        } else {
            fault("cannot set an index of " + shown(obj));
        }
    }

    Dynamic getIndex(const Dynamic& obj, const Dynamic& key) {
        if (obj.isArray()) {
            auto i = wholeNumber(key);
            // The bounds are tested as doubles before the cast, since a negative or huge double
            // has no valid size_t. An empty list gives null for every index.
            if (!i || *i < 0 || *i >= static_cast<double>(obj.size())) return Dynamic();
            return obj.get(static_cast<std::size_t>(*i));
        }
        if (obj.isMap()) return obj.get(key.isString() ? std::string(key.getString()) : key.toString());
        if (obj.isIntMap()) {
            auto i = wholeNumber(key);
            return i ? obj.getKey(platform::core::truncTo<std::int32_t>(*i)) : Dynamic();
        }
        if (obj.isObject()) return platform::core::getMember(obj, key.toString());
        if (obj.isString()) return Dynamic();
        fault("cannot index " + shown(obj));
    }

    Dynamic member(const Dynamic& obj, const std::string& name) {
        // The length of a text counts bytes, so an accented letter stored as two UTF-8 bytes
        // counts 2. A map has no special case: its "length" is looked up like any other member.
        if (name == "length" && (obj.isArray() || obj.isString())) {
            return Dynamic(static_cast<std::int64_t>(obj.isArray() ? obj.size() : obj.getString().size()));
        }
        if (obj.isObject() || obj.isMap()) return platform::core::getMember(obj, name);
        fault("cannot read '" + name + "' of " + shown(obj));
    }

    // Evaluates the receiver or function first, then the arguments from left to right, and only
    // then checks that the target can be called. The arguments' effects therefore remain even when
    // the call faults.
    Dynamic call(const Expr& e) {
        const Expr& callee = *e.kids[0];
        Dynamic target;
        if (callee.kind == Expr::Kind::Member) target = eval(*callee.kids[0]);
        Dynamic fn;
        // A member callee is not read as a value: callMember needs the receiver and the name
        // separately.
        if (callee.kind != Expr::Kind::Member) fn = eval(callee);
        DynamicArray args;
        args.reserve(e.kids.size() - 1);
        for (std::size_t i = 1; i < e.kids.size(); ++i) args.push_back(eval(*e.kids[i]));
        if (callee.kind == Expr::Kind::Member) {
            // Lists get push here rather than through callMember. It takes several arguments and
            // returns the new length: pushing two items onto three gives 5.
            if (target.isArray() && callee.name == "push") {
                for (auto& a : args) target.push(a);
                return Dynamic(static_cast<std::int64_t>(target.size()));
            }
            if (target.isNull()) fault("cannot call '" + callee.name + "' of null");
            return platform::core::callMember(target, callee.name, args);
        }
        if (!fn.isFunction()) fault(shown(fn) + " is not a function");
        return fn.call(args);
    }

    Dynamic text(const Dynamic& a, const Dynamic& b) {
        std::string s = a.isString() ? a.getString() : a.toString();
        const std::string t = b.isString() ? b.getString() : b.toString();
        // Checked before joining, so the oversized text is never built; a length equal to the
        // limit is allowed.
        if (s.size() + t.size() > in.limits.maxTextBytes) {
            fault("a text of " + std::to_string(s.size() + t.size()) + " bytes is over the limit of " +
                  std::to_string(in.limits.maxTextBytes));
        }
        s += t;
        return Dynamic(std::move(s));
    }

    Dynamic arithmetic(Op op, const Dynamic& a, const Dynamic& b) {
        if (op == Op::Add && (a.isString() || b.isString())) return text(a, b);
        // Division skips the int path so that 7 / 2 gives 3.5.
        if (intLike(a) && intLike(b) && op != Op::Div) {
            const std::int64_t x = intOf(a);
            const std::int64_t y = intOf(b);
            switch (op) {
            case Op::Add: return fromWide(x + y);
            case Op::Sub: return fromWide(x - y);
            case Op::Mul: return fromWide(x * y);
            case Op::Mod:
                if (y == 0) return Dynamic(std::numeric_limits<double>::quiet_NaN());
                // The remainder takes the sign of the left side, as fmod does below: -7 % 3 is -1.
                // In 64 bits, the lowest int % -1 cannot overflow.
                return fromWide(x % y);
            default: break;
            }
        }
        const double x = a.asNumber();
        const double y = b.asNumber();
        switch (op) {
        case Op::Add: return Dynamic(x + y);
        case Op::Sub: return Dynamic(x - y);
        case Op::Mul: return Dynamic(x * y);
        case Op::Div: return Dynamic(x / y);
        case Op::Mod: return Dynamic(std::fmod(x, y));
        default: return Dynamic();
        }
    }

    bool order(Op op, const Dynamic& a, const Dynamic& b) {
        // Two texts compare as texts even if they look like numbers, so "10" < "9" is true.
        if (a.isString() && b.isString()) {
            const int c = Dynamic::compareText(a, b);
            switch (op) {
            case Op::Lt: return c < 0;
            case Op::Le: return c <= 0;
            case Op::Gt: return c > 0;
            default: return c >= 0;
            }
        }
        const double x = a.asNumber();
        const double y = b.asNumber();
        switch (op) {
        case Op::Lt: return x < y;
        case Op::Le: return x <= y;
        case Op::Gt: return x > y;
        default: return x >= y;
        }
    }

    Dynamic binary(const Expr& e) {
        const Op op = e.op;
        // The right side is evaluated only when the left does not settle the answer. The result is
        // a bool, not one of the operands.
        if (op == Op::And) return Dynamic(eval(*e.kids[0]).asBoolean() && eval(*e.kids[1]).asBoolean());
        if (op == Op::Or) return Dynamic(eval(*e.kids[0]).asBoolean() || eval(*e.kids[1]).asBoolean());
        const Dynamic a = eval(*e.kids[0]);
        const Dynamic b = eval(*e.kids[1]);
        switch (op) {
        case Op::Eq: return Dynamic(a == b);
        case Op::Ne: return Dynamic(!(a == b));
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: return Dynamic(order(op, a, b));
        default: return arithmetic(op, a, b);
        }
    }

    Dynamic unary(const Expr& e) {
        const Dynamic v = eval(*e.kids[0]);
        if (e.op == Op::Not) return Dynamic(!v.asBoolean());
        // Negating -2147483648 leaves the int range and comes back as the float 2147483648.0.
        if (intLike(v)) return fromWide(-intOf(v));
        return Dynamic(-v.asNumber());
    }

    Dynamic eval(const Expr& e) {
        switch (e.kind) {
        case Expr::Kind::Literal: return e.value;
        case Expr::Kind::Name: return lookup(e.name);
        case Expr::Kind::Member: return member(eval(*e.kids[0]), e.name);
        case Expr::Kind::Index: {
            // Kept in a local so that the object is evaluated before the key; C++ does not fix the
            // order of two arguments in one call.
            Dynamic obj = eval(*e.kids[0]);
            return getIndex(obj, eval(*e.kids[1]));
        }
        case Expr::Kind::Call: return call(e);
        case Expr::Kind::Unary: return unary(e);
        case Expr::Kind::Binary: return binary(e);
        case Expr::Kind::List: {
            DynamicArray items;
            items.reserve(e.kids.size());
            for (const auto& k : e.kids) items.push_back(eval(*k));
            return Dynamic::array(std::move(items));
        }
        case Expr::Kind::Map: {
            // The first key decides for the whole map, which relies on the parser refusing mixed
            // keys. An empty literal becomes a text-keyed map.
            const bool ints = !e.keys.empty() && e.keys.front().isInt();
            Dynamic m = ints ? Dynamic::intMap() : Dynamic::map();
            for (std::size_t i = 0; i < e.kids.size(); ++i) {
                Dynamic v = eval(*e.kids[i]);
                if (ints) {
                    m.setKey(e.keys[i].getInt(), std::move(v));
                } else {
                    m.set(e.keys[i].getString(), std::move(v));
                }
            }
            return m;
        }
        }
        return Dynamic();
    }

    Interpreter& in;
    std::unordered_map<std::string, Dynamic> vars;
    std::size_t steps = 0;
};

void Interpreter::setVar(const std::string& name, const Dynamic& value) { table[name] = value; }

Dynamic Interpreter::getVar(const std::string& name) const {
    // Uses find because operator[] would add an entry for each missing name that is read.
    auto it = table.find(name);
    return it == table.end() ? Dynamic() : it->second;
}

Dynamic Interpreter::execute(const Program& program) {
    // Tested before Scope exists, so a refused run leaves the depth unchanged. The line reported
    // is that of the outer statement that started it.
    if (runDepth >= MAX_RUN_DEPTH) {
        throw ScriptError::text("line " + std::to_string(currentLine) + ": scripts nested deeper than " +
                                std::to_string(MAX_RUN_DEPTH) + " runs");
    }
    // A nested run (a script running a script) gives the outer one its line back.
    struct Scope {
        Interpreter& in;
        int savedLine;
        // Runs on return and on throw alike. The catch block below still sees the failing line,
        // because scope is declared outside the try and is destroyed after the message is built.
        ~Scope() {
            --in.runDepth;
            in.currentLine = savedLine;
        }
    } scope{*this, currentLine};
    ++runDepth;
    currentLine = 0;
    Run run(*this);
    try {
        return run.program(program);
    } catch (const std::exception& e) {
        std::string message = e.what();
        if (auto t = platform::core::textOfError(e)) message = *t;
        throw ScriptError::text("line " + std::to_string(currentLine) + ": " + message);
    }
}

}  // namespace com::quorbel::utils::tolvex
