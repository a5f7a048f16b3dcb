#include "platform/db/oracle/Sum.h"

#include "platform/db/oracle/NumberText.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace oracle::detail {

namespace
{
struct SumState
{
    std::int64_t count;      // values not NULL in the frame
    std::int64_t whole;      // the sum while every value is whole and it fits
    double sum;              // else the compensated sum: sum + carry
    double carry;
    bool real;
};

void addReal(SumState &s, double x)
{
    const double t = s.sum + x;
    if (std::fabs(s.sum) >= std::fabs(x))
        s.carry += (s.sum - t) + x;
    else
        s.carry += (x - t) + s.sum;
    s.sum = t;
}

void becomeReal(SumState &s)
{
    if (s.real)
        return;
    s.real = true;
    // What the double leaves out of a 64-bit whole, in a wider type: the
    // double of a sum near the limit may lie past it.
    s.sum = double(s.whole);
    s.carry = double(static_cast<long double>(s.whole) - static_cast<long double>(s.sum));
}

// sign +1 adds the value, -1 takes it out again (a window's frame moving on).
void accumulate(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    s->count += sign;
    if (type == SQLITE_INTEGER && !s->real) {
        const std::int64_t x = sqlite3_value_int64(v);
        std::int64_t r = 0;
        if (!(sign > 0 ? __builtin_add_overflow(s->whole, x, &r) : __builtin_sub_overflow(s->whole, x, &r))) {
            s->whole = r;
            return;
        }
    }
    becomeReal(*s);
    addReal(*s, sign * sqlite3_value_double(v));
}

void step(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    accumulate(ctx, argv[0], +1);
}

void inverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    accumulate(ctx, argv[0], -1);
}

void result(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->real) {
        sqlite3_result_int64(ctx, s->whole);
        return;
    }
    const double total = s->sum + s->carry;
    sqlite3_result_double(ctx, text::round15(total));
}
}

int registerSum(sqlite3 *db)
{
    return sqlite3_create_window_function(db, "ORA_SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                          nullptr, step, result, result, inverse, nullptr);
}

} // namespace oracle::detail
