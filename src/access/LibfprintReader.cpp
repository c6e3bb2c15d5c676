// The fingerprint reader through libfprint: readers attached to this workstation, records
// kept as the library's serialised prints (base64 text).
// glib's headers come before Qt's: Qt defines "signals" as a word of its own.
#include <fprint.h>

#include "FingerprintReader.h"

namespace acesso {

namespace {

// Holds a reference on the context and one on the device. The constructor adds the device
// reference because the device belongs to the context's list. The destructor closes the device if
// it is still open, then releases both.
class LibfprintReader : public FingerprintReader {
public:
    LibfprintReader(FpContext* context, FpDevice* device) : m_context(context), m_device(device) { g_object_ref(m_device); }
    ~LibfprintReader() override
    {
        if (fp_device_is_open(m_device))
            fp_device_close_sync(m_device, nullptr, nullptr);
        g_object_unref(m_device);
        g_object_unref(m_context);
    }

    bool hasReader() const override { return true; }

protected:
    // An open that fails is reported as kNoReader.
    int openDevice() override { return fp_device_open_sync(m_device, nullptr, nullptr) ? kOk : kNoReader; }
    int closeDevice() override { return fp_device_close_sync(m_device, nullptr, nullptr) ? kOk : kNotOpen; }

    // The finger is matched on the reader against the loaded records: the one that matches
    // is the captured record, so identifying it afterwards finds its owner.
    int captureRecord(QString& record) override
    {
        // Records that fail to decode or deserialise are skipped. texts stays parallel to gallery,
        // so index i maps a print back to its stored text.
        const QStringList stored = indexedRecords();
        if (!fp_device_has_feature(m_device, FP_DEVICE_FEATURE_IDENTIFY) || stored.isEmpty())
            return kCaptureFailed;
        GPtrArray* gallery = g_ptr_array_new_with_free_func(g_object_unref);
        std::vector<QString> texts;
        for (const QString& text : stored) {
            gsize length = 0;
            guchar* data = g_base64_decode(text.toLatin1().constData(), &length);
            FpPrint* print = fp_print_deserialize(data, length, nullptr);
            g_free(data);
            if (print) {
                g_ptr_array_add(gallery, print);
                texts.push_back(text);
            }
        }
        FpPrint* match = nullptr;
        // The reader is asked to identify against the whole gallery. When it succeeds without a
        // match, the record stays empty, and identifyUser then finds nobody.
        const gboolean ok = fp_device_identify_sync(m_device, gallery, nullptr, nullptr, nullptr, &match, nullptr, nullptr);
        int result = kCaptureFailed;
        if (ok) {
            result = kOk;
            record.clear();
            // The match is found by comparing pointers with each gallery print.
            for (guint i = 0; match && i < gallery->len; ++i)
                if (g_ptr_array_index(gallery, i) == match)
                    record = texts[i];
        }
        g_ptr_array_unref(gallery);
        return result;
    }

    int enrollRecord(const QString& userId, QString& record, int& fingers) override
    {
        FpPrint* templ = fp_print_new(m_device);
        // The print carries userId as its username.
        fp_print_set_username(templ, userId.toUtf8().constData());
        FpPrint* enrolled = fp_device_enroll_sync(m_device, templ, nullptr, nullptr, nullptr, nullptr);
        if (!enrolled)
            return kCaptureFailed;
        guchar* data = nullptr;
        gsize length = 0;
        const gboolean ok = fp_print_serialize(enrolled, &data, &length, nullptr);
        g_object_unref(enrolled);
        if (!ok)
            return kCaptureFailed;
        gchar* text = g_base64_encode(data, length);
        record = QString::fromLatin1(text);
        g_free(text);
        g_free(data);
        // One print per enrolment, so enroll adds a single index entry.
        fingers = 1;
        return kOk;
    }

    // captureRecord already returns the stored text of the matched print, so identity is plain
    // string equality and the security level goes unused.
    bool sameFinger(const QString& stored, const QString& captured, int) const override { return !captured.isEmpty() && stored == captured; }

private:
    FpContext* m_context;
    FpDevice* m_device;
};

} // namespace

std::unique_ptr<FingerprintReader> createFingerprintReader()
{
    // The first device found is used. With none, the context is released and a NoFingerprintReader
    // is returned; otherwise the reader takes over the context.
    FpContext* context = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(context);
    if (!devices || devices->len == 0) {
        g_object_unref(context);
        return std::make_unique<NoFingerprintReader>();
    }
    return std::make_unique<LibfprintReader>(context, FP_DEVICE(g_ptr_array_index(devices, 0)));
}

} // namespace acesso
