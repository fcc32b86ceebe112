#pragma once

// The bytes of an open file, mapped into memory when the file can be mapped
// (a regular file), read otherwise (a pipe, /dev/stdin); unmapped at the end.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

class FileBytes {
public:
    explicit FileBytes(QFile &file) : file_(file)
    {
        if (file.size() > 0)
            mapped_ = file.map(0, file.size());
        if (!mapped_) {
            read_ = file.readAll();
            ok_ = file.error() == QFileDevice::NoError;
        }
    }
    ~FileBytes()
    {
        if (mapped_)
            file_.unmap(mapped_);
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    bool ok() const { return ok_; }
    QByteArrayView view() const
    {
        return mapped_ ? QByteArrayView(reinterpret_cast<const char *>(mapped_), file_.size())
                       : QByteArrayView(read_);
    }

private:
    QFile &file_;
    uchar *mapped_ = nullptr;
    QByteArray read_;
    bool ok_ = true;
};
