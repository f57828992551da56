#pragma once
// The fields of a chart state's block in little-endian order: the writer
// appends them; the reader takes them back and checks every count against the
// bytes that remain before anything is allocated, and every number against
// its range, so a damaged block is refused rather than read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace ChartStream {

class Writer {
public:
    explicit Writer(QByteArray& out) : out(out) {}

    template <typename T> void put(T v)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, bool>) {
            put<quint8>(v ? 1 : 0);
        } else {
            T le = qToLittleEndian(v);
            out.append(reinterpret_cast<const char*>(&le), sizeof le);
        }
    }
    void put(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        put<quint32>(quint32(utf8.size()));
        out.append(utf8);
    }
    template <typename T> void putArray(const std::vector<T>& values)
    {
        put<quint32>(quint32(values.size()));
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            out.append(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(T)));
        } else {
            for (T v : values)
                put(v);
        }
    }

private:
    QByteArray& out;
};

class Reader {
public:
    explicit Reader(QByteArrayView in) : in(in) {}

    bool ok() const { return good; }
    bool atEnd() const { return pos == in.size(); }

    template <typename T> T get()
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, bool>) {
            return get<quint8>() != 0;
        } else {
            if (!need(sizeof(T)))
                return T{};
            T v;
            std::memcpy(&v, in.data() + pos, sizeof v);
            pos += sizeof v;
            return qFromLittleEndian(v);
        }
    }
    QString getString()
    {
        const quint32 n = get<quint32>();
        if (!need(n))
            return {};
        QString s = QString::fromUtf8(in.data() + pos, qsizetype(n));
        pos += n;
        return s;
    }
    template <typename T> std::vector<T> getArray()
    {
        const quint32 n = get<quint32>();
        if (!need(qsizetype(n) * qsizetype(sizeof(T))))
            return {};
        std::vector<T> values(n);
        if (n == 0)
            return values;  // an empty vector has no storage to copy into
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(values.data(), in.data() + pos, n * sizeof(T));
            pos += qsizetype(n * sizeof(T));
        } else {
            for (T& v : values)
                v = get<T>();
        }
        return values;
    }
    // A count that must lie in [0, limit].
    int getCount(int limit) { return getInt(0, limit); }
    // A whole number that must lie in [low, high]; 0 once the block is refused.
    int getInt(int low, int high)
    {
        const qint32 n = get<qint32>();
        if (n < low || n > high)
            good = false;
        return good ? n : 0;
    }
    // A finite number in [low, high]: NaN and infinities are damage like any other.
    double getDouble(double low = -std::numeric_limits<double>::max(),
                     double high = std::numeric_limits<double>::max())
    {
        const double v = get<double>();
        if (!(v >= low && v <= high))
            good = false;
        return good ? v : 0.0;
    }
    void fail() { good = false; }

private:
    bool need(qsizetype bytes)
    {
        if (!good || bytes < 0 || bytes > in.size() - pos)
            good = false;
        return good;
    }

    QByteArrayView in;
    qsizetype pos = 0;
    bool good = true;
};

} // namespace ChartStream
