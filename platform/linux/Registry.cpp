/*
 * Keeps a registry of keys and typed values in one file for the user and one for the machine, of
 * which only the user's is ever written. A handle stands for a root and a path; each call resolves
 * it, gets the root's store through loadStore and looks the key up there. A change first takes
 * StoreLock, loads the store again, alters the cached copy in place and has saveStore write the
 * whole file. The cache, the open handles and the pending damage report are globals shared by all
 * calls.
 */
#include "platform/Registry.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

namespace platform {

namespace {

    // Store file: the magic, a count of records, the records, and a CRC-32 of
    // everything before it. All numbers are 32-bit little-endian. A record is a
    // kind byte (1 key, 2 value), the key path, and for a value its name, type
    // and data; texts and data are a length followed by the bytes.
    constexpr char kMagic[8] = { 'K', 'R', 'E', 'G', 'S', 'T', 'O', '1' };
    constexpr uint8_t kKeyRecord = 1;
    constexpr uint8_t kValueRecord = 2;
    // Far above anything the programs keep; a larger file is not a store.
    constexpr int64_t kMaxStoreSize = 64 * 1024 * 1024;

    struct Value {
        std::string name;
        uint32_t type = REG_NONE;
        std::vector<uint8_t> data;
    };

    std::string lowerAscii(const std::string& text);

    // Nothing here removes a value, so the positions in index stay right and a value keeps its
    // place once added.
    struct Key {
        std::string path; // components joined by "\", as first made
        std::vector<Value> values;
        // Lower-case name to position in values.
        std::unordered_map<std::string, std::size_t> index;

        // The pointer leads into the values vector and is good only until put adds another value.
        Value* find(const std::string& name)
        {
            auto it = index.find(lowerAscii(name));
            return it == index.end() ? nullptr : &values[it->second];
        }
        // Replaces the value of that name in its place, keeping the name's
        // first case, or adds it at the end.
        void put(Value value)
        {
            // The size passed here is the position the value gets if it is new; for a known name
            // emplace changes nothing and finds the old position. Putting "Width" and then "WIDTH"
            // leaves one value, at position 0, still named "Width".
            auto [it, added] = index.emplace(lowerAscii(value.name), values.size());
            if (added) {
                values.push_back(std::move(value));
                return;
            }
            value.name = values[it->second].name;
            values[it->second] = std::move(value);
        }
    };

    struct Store {
        std::vector<Key> keys;
        // Lower-case path to position in keys.
        std::unordered_map<std::string, std::size_t> index;
    };

    // The numbers also index cachedStores, which is why that array has three slots and slot 0
    // stays unused.
    enum Root : int {
        kUserRoot = 1,
        kMachineRoot = 2,
    };

    struct OpenKey {
        int root = kUserRoot;
        std::string path;
    };

    // Handles are counted numbers cast to the handle type, not pointers to anything. A key is
    // found again by its path on each call, so a handle outlives any reload of the store.
    std::map<uintptr_t, OpenKey> openKeys;
    uintptr_t nextKeyID = 16;
    std::string userFolderOverride;
    std::string machineFolderOverride;

    // Folds only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, must
    // match exactly.
    std::string lowerAscii(const std::string& text)
    {
        std::string result = text;
        for (char& c : result)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return result;
    }

    bool sameName(const std::string& a, const std::string& b) { return lowerAscii(a) == lowerAscii(b); }

    // Empty components are dropped, so leading, trailing and doubled backslashes make no
    // difference.
    std::vector<std::string> splitPath(const std::string& path)
    {
        std::vector<std::string> parts;
        std::string part;
        for (char c : path) {
            if (c == '\\') {
                if (!part.empty())
                    parts.push_back(part);
                part.clear();
            } else {
                part += c;
            }
        }
        if (!part.empty())
            parts.push_back(part);
        return parts;
    }

    // Gives the one normal form in which paths are stored and looked up: "A\B" with "\C\\D\"
    // becomes "A\B\C\D". An empty subKey gives the parent itself.
    std::string joinPath(const std::string& parent, const std::string& subKey)
    {
        std::string result;
        for (const std::string& part : splitPath(parent + "\\" + subKey)) {
            if (!result.empty())
                result += '\\';
            result += part;
        }
        return result;
    }

    uint32_t crc32(const uint8_t* bytes, std::size_t count)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < count; ++i) {
            crc ^= bytes[i];
            // One bit at a time: 0 - (crc & 1) is all ones when the low bit is set and zero
            // otherwise, so the polynomial is mixed in only for a set bit.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    // Only an absolute path is accepted, from HOME first and then from the password entry. An
    // empty result means there is no home, and storePath then gives an empty path too.
    std::string homeFolder()
    {
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/')
            return home;
        if (const passwd* entry = ::getpwuid(::getuid()))
            if (entry->pw_dir && entry->pw_dir[0] == '/')
                return entry->pw_dir;
        return "";
    }

    std::string withSlash(const std::string& folder)
    {
        if (folder.empty() || folder.back() == '/')
            return folder;
        return folder + "/";
    }

    std::string userFolder()
    {
        if (!userFolderOverride.empty())
            return withSlash(userFolderOverride);
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // The XDG rules ignore a relative setting.
        if (config && config[0] == '/')
            return withSlash(config) + "kelvaro/";
        const std::string home = homeFolder();
        if (home.empty())
            return "";
        return withSlash(home) + ".config/kelvaro/";
    }

    std::string machineFolder()
    {
        if (!machineFolderOverride.empty())
            return withSlash(machineFolderOverride);
        const char* dirs = std::getenv("XDG_CONFIG_DIRS");
        std::string list = (dirs && dirs[0]) ? dirs : "/etc/xdg";
        std::size_t start = 0;
        // The first folder in the list that holds a registry file wins. Start may equal the size,
        // as after a trailing colon; the empty piece is skipped and the loop ends.
        while (start <= list.size()) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            const std::string folder = list.substr(start, end - start);
            if (!folder.empty() && folder[0] == '/') {
                const std::string candidate = withSlash(folder) + "kelvaro/";
                if (pathExists(candidate + "registry"))
                    return candidate;
            }
            start = end + 1;
        }
        // Also the answer when XDG_CONFIG_DIRS names other folders but none of them has a registry
        // file.
        return "/etc/xdg/kelvaro/";
    }

    // Empty when the user has no folder to keep a store in; readers take that as an empty store
    // and writers fail.
    std::string storePath(int root)
    {
        const std::string folder = root == kMachineRoot ? machineFolder() : userFolder();
        return folder.empty() ? std::string() : folder + "registry";
    }

    // Reading: every length is checked against what is left, so a cut or
    // altered file ends the parse instead of running past the bytes.
    class Reader {
    public:
        // Position must never pass limit, or the unsigned subtractions below would wrap and let
        // reads through. It starts after the magic, so end must be at least that far in;
        // parseStore checks the size first. The bytes are only referenced and must outlive the
        // reader.
        Reader(const std::vector<uint8_t>& bytes, std::size_t end)
            : data(bytes)
            , limit(end)
        {
        }
        bool u8(uint8_t& v)
        {
            if (limit - position < 1)
                return false;
            v = data[position++];
            return true;
        }
        bool u32(uint32_t& v)
        {
            if (limit - position < 4)
                return false;
            // Low byte first: 2C 01 00 00 reads as 300.
            v = static_cast<uint32_t>(data[position]) | (static_cast<uint32_t>(data[position + 1]) << 8)
                | (static_cast<uint32_t>(data[position + 2]) << 16)
                | (static_cast<uint32_t>(data[position + 3]) << 24);
            position += 4;
            return true;
        }
        bool bytes(std::vector<uint8_t>& v)
        {
            uint32_t n = 0;
            // The length is compared with what is left, not added to position, so a huge one can't
            // overflow the test.
            if (!u32(n) || limit - position < n)
                return false;
            v.assign(data.begin() + static_cast<std::ptrdiff_t>(position),
                data.begin() + static_cast<std::ptrdiff_t>(position + n));
            position += n;
            return true;
        }
        bool text(std::string& v)
        {
            std::vector<uint8_t> raw;
            if (!bytes(raw))
                return false;
            v.assign(raw.begin(), raw.end());
            return true;
        }
        bool atEnd() const { return position == limit; }

    private:
        const std::vector<uint8_t>& data;
        std::size_t limit;
        std::size_t position = sizeof(kMagic);
    };

    // The pointer leads into store.keys and is good only until makeKey adds a key or the store is
    // read again.
    Key* findKey(Store& store, const std::string& path)
    {
        auto it = store.index.find(lowerAscii(path));
        return it == store.index.end() ? nullptr : &store.keys[it->second];
    }

    // Finds the key or adds it without values; a key that exists keeps the case of its first path.
    // The reference is good until the next key is added.
    Key& makeKey(Store& store, const std::string& path)
    {
        auto [it, added] = store.index.emplace(lowerAscii(path), store.keys.size());
        if (added)
            store.keys.push_back(Key { path, {}, {} });
        return store.keys[it->second];
    }

    // Reads the records in order into store, as far as they can be read:
    // a damaged file keeps every record before its damage, and a wrong count
    // neither drops records that are there nor invents ones that are not.
    // Intact only when the checksum, the count and the end all agree.
    bool parseStore(const std::vector<uint8_t>& bytes, Store& store)
    {
        // The smallest store is 16 bytes: 8 of magic, 4 of count and 4 of checksum.
        if (bytes.size() < sizeof(kMagic) + 8 || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
            return false;
        const std::size_t end = bytes.size() - 4;
        const uint32_t stored = static_cast<uint32_t>(bytes[end])
            | (static_cast<uint32_t>(bytes[end + 1]) << 8) | (static_cast<uint32_t>(bytes[end + 2]) << 16)
            | (static_cast<uint32_t>(bytes[end + 3]) << 24);
        // A wrong checksum does not stop the parse; it only makes the result count as damaged, so
        // the records can still be recovered.
        bool intact = crc32(bytes.data(), end) == stored;
        Reader in(bytes, end);
        uint32_t count = 0;
        if (!in.u32(count))
            return false;
        uint32_t read = 0;
        while (!in.atEnd()) {
            uint8_t kind = 0;
            std::string path;
            if (!in.u8(kind) || !in.text(path))
                return false;
            // Brings a stored path to the form that lookups use, whatever slashes the file has.
            path = joinPath("", path);
            if (kind == kKeyRecord) {
                makeKey(store, path);
            } else if (kind == kValueRecord) {
                Value value;
                // The whole value is read before makeKey is called, so a record cut short here
                // adds neither a value nor a key.
                if (!in.text(value.name) || !in.u32(value.type) || !in.bytes(value.data))
                    return false;
                // A later record of the name wins, in the first one's place.
                Key& key = makeKey(store, path);
                if (Value* v = key.find(value.name))
                    v->data = std::move(value.data), v->type = value.type;
                else
                    key.put(std::move(value));
            } else {
                return false;
            }
            ++read;
        }
        return intact && read == count;
    }

    uint32_t valueCount(const Store& store)
    {
        uint32_t n = 0;
        for (const Key& key : store.keys)
            n += static_cast<uint32_t>(key.values.size());
        return n;
    }

    // What identifies one version of a store file: every save puts a new
    // file in its place.
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modified = 0;
        int64_t changed = 0;
        bool operator==(const FileStamp&) const = default;
    };

    // A file that can't be examined gives the default stamp, so two looks at a missing file
    // compare equal.
    FileStamp stampOf(const std::string& path)
    {
        FileStamp stamp;
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        return stamp;
    }

    // The damage found in the user's store, until the program asks for it.
    RegistryDamage pendingDamage;
    bool damagePending = false;
    // The stamp of the damaged file last dealt with, so that reading the same file again makes no
    // second copy and no second report.
    FileStamp reportedDamage;

    // The damaged bytes beside the store under a name that says so, never
    // over an earlier copy; empty when none could be written.
    std::string keepDamagedCopy(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        for (int n = 1; n <= 100; ++n) {
            const std::string copy = path + (n == 1 ? ".damaged" : ".damaged-" + std::to_string(n));
            // O_EXCL makes the open fail if the name is taken, which moves on to the next:
            // ".damaged", then ".damaged-2", up to 100. Any other error gives up at once.
            const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return std::string();
            }
            std::size_t done = 0;
            // The copy counts only once it is complete and synced; otherwise the partial file is
            // removed again.
            const bool written = writeFile(fd, bytes.data(), bytes.size(), done) == 0 && done == bytes.size()
                && syncFile(fd) == 0;
            ::close(fd);
            if (!written) {
                ::unlink(copy.c_str());
                return std::string();
            }
            return copy;
        }
        return std::string();
    }

    // A missing or unreadable file is an empty store; a damaged one gives
    // what can still be read of it, and the user's is kept aside once.
    Store readStore(int root, const std::string& path, const FileStamp& stamp)
    {
        Store store;
        FileHandle file = kNoFile;
        if (path.empty() || openFile(path, FileAccess::Read, file) != 0)
            return store;
        int64_t size = 0;
        std::vector<uint8_t> bytes;
        bool readable = false;
        // An empty file is damage too: a save never leaves one.
        if (getFileSize(file, size) == 0 && size >= 0 && size <= kMaxStoreSize) {
            bytes.resize(static_cast<std::size_t>(size));
            std::size_t done = 0;
            // An empty file counts as readable so that it reaches parseStore, which rejects it as
            // damage.
            readable = bytes.empty() || (readFile(file, bytes.data(), bytes.size(), done) == 0 && done == bytes.size());
        }
        closeFile(file);
        if (!readable)
            return store;
        // parseStore must come first in this test, because it is also what fills store. The
        // machine's store is never reported or copied, and damage already reported is passed over.
        if (parseStore(bytes, store) || root != kUserRoot || !stamp.exists || stamp == reportedDamage)
            return store;
        reportedDamage = stamp;
        pendingDamage.damagedCopy = keepDamagedCopy(path, bytes);
        pendingDamage.keptValues = valueCount(store);
        damagePending = true;
        return store;
    }

    // Each store is read once and again only when its file was replaced,
    // so that walking a key's values does not read the file per value.
    struct CachedStore {
        std::string path;
        FileStamp stamp;
        bool loaded = false;
        Store store;
    };
    CachedStore cachedStores[3];

    // Returns the cache's own store, which callers may change in place before saveStore. A later
    // call for the same root may replace its contents, so pointers into it must not be kept across
    // calls.
    Store& loadStore(int root)
    {
        CachedStore& cache = cachedStores[root == kMachineRoot ? kMachineRoot : kUserRoot];
        const std::string path = storePath(root);
        const FileStamp stamp = stampOf(path);
        // The path is compared as well, because the folders can change through the environment or
        // setRegistryFolders.
        if (!cache.loaded || cache.path != path || !(cache.stamp == stamp)) {
            cache.store = readStore(root, path, stamp);
            cache.path = path;
            // Stamped before reading would miss a save in between; after
            // reading, a save in between is read next time.
            cache.stamp = stamp == stampOf(path) ? stamp : FileStamp {};
            // A file that changed while it was read gets an empty stamp and stays unloaded, so the
            // next call reads it again. A file that was missing counts as loaded and empty; once
            // it appears, its stamp differs and it is read.
            cache.loaded = cache.stamp.exists || !stamp.exists;
        }
        return cache.store;
    }

    // Needed after a failed save: the cache then holds changes that never reached the file, and
    // the next load must drop them.
    void forgetStore(int root) { cachedStores[root == kMachineRoot ? kMachineRoot : kUserRoot].loaded = false; }

    void putU32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    void putBytes(std::vector<uint8_t>& out, const void* data, std::size_t size)
    {
        putU32(out, static_cast<uint32_t>(size));
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }

    // Each key has a record of its own ahead of its values, so a key without values survives a
    // save. The count covers both kinds: one key with two values gives 3.
    std::vector<uint8_t> serializeStore(const Store& store)
    {
        std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
        uint32_t count = 0;
        for (const Key& key : store.keys)
            count += 1 + static_cast<uint32_t>(key.values.size());
        putU32(out, count);
        for (const Key& key : store.keys) {
            out.push_back(kKeyRecord);
            putBytes(out, key.path.data(), key.path.size());
            for (const Value& value : key.values) {
                out.push_back(kValueRecord);
                putBytes(out, key.path.data(), key.path.size());
                putBytes(out, value.name.data(), value.name.size());
                putU32(out, value.type);
                putBytes(out, value.data.data(), value.data.size());
            }
        }
        // The checksum is worked out before putU32 appends it, so it covers everything but itself,
        // as parseStore expects.
        putU32(out, crc32(out.data(), out.size()));
        return out;
    }

    // Makes the folder and the missing folders above it, for this user alone.
    bool makeFolders(const std::string& folder)
    {
        std::string path;
        std::size_t start = 0;
        // Builds the path one component at a time: "/a/b/" gives "/", "/a/" and "/a/b/". Folders
        // that exist keep their permissions.
        while (start < folder.size()) {
            std::size_t end = folder.find('/', start);
            if (end == std::string::npos)
                end = folder.size();
            path += folder.substr(start, end - start) + "/";
            if (path != "/" && !isFolder(path)) {
                // mkdir also fails when another program has just made the folder, so only a path
                // that still is no folder counts as failure.
                if (::mkdir(path.c_str(), 0700) != 0 && !isFolder(path))
                    return false;
            }
            start = end + 1;
        }
        return true;
    }

    // The store must be the one loadStore returned, changed while StoreLock is held: the cache is
    // stamped as current below without copying store into it.
    int32_t saveStore(int root, const Store& store)
    {
        if (root != kUserRoot)
            return ERROR_ACCESS_DENIED;
        const std::string path = storePath(root);
        const std::vector<uint8_t> bytes = serializeStore(store);
        SafeSave save;
        if (path.empty() || save.begin(path) != 0) {
            forgetStore(root);
            return ERROR_WRITE_FAULT;
        }
        std::size_t done = 0;
        // A short write is a failure too, and returning before commit leaves the save unfinished.
        if (writeFile(save.handle(), bytes.data(), bytes.size(), done) != 0 || done != bytes.size()
            || save.commit() != 0) {
            forgetStore(root);
            return ERROR_WRITE_FAULT;
        }
        // What was written is what the cache holds; another writer waits
        // for the lock, so the new file is ours.
        CachedStore& cache = cachedStores[kUserRoot];
        cache.stamp = stampOf(path);
        cache.path = path;
        cache.loaded = cache.stamp.exists;
        return ERROR_SUCCESS;
    }

    // Held while one change is made: the store is read again under it, so
    // that programs changing the store at once lose none of each other's
    // values. The lock is on a file of its own, which saves never replace.
    class StoreLock {
    public:
        // A constructor can't return an error, so callers must check held() before changing
        // anything. The folders are made first because the lock file lies beside the store. The
        // lock must not be taken twice at once: flock treats the second open as another owner, and
        // the program would wait for itself.
        explicit StoreLock(int root)
        {
            const std::string path = storePath(root);
            if (root != kUserRoot || path.empty() || !makeFolders(path.substr(0, path.rfind('/') + 1)))
                return;
            const std::string lockPath = path + ".lock";
            do {
                // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and
                // with it the lock. O_NONBLOCK bears on the open alone; flock still waits, since
                // LOCK_NB is not given.
                fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
            } while (fd < 0 && errno == EINTR);
            if (fd < 0)
                return;
            int r;
            do {
                r = ::flock(fd, LOCK_EX);
            } while (r != 0 && errno == EINTR);
            if (r != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ~StoreLock()
        {
            // Closing the descriptor releases the lock; the lock file itself stays for the next
            // change.
            if (fd >= 0)
                ::close(fd);
        }
        StoreLock(const StoreLock&) = delete;
        StoreLock& operator=(const StoreLock&) = delete;
        bool held() const { return fd >= 0; }

    private:
        int fd = -1;
    };

    // Parents need no record of their own: with only "A\B\C" stored, "A" and "A\B" exist as well.
    // The root and "SOFTWARE" exist even in an empty store. The path must already be in joinPath's
    // form.
    bool keyExists(Store& store, const std::string& path)
    {
        if (path.empty() || sameName(path, "SOFTWARE") || findKey(store, path))
            return true;
        // The closing backslash keeps "A\Bc" from counting as a child of "A\B".
        const std::string prefix = lowerAscii(path) + "\\";
        for (const Key& key : store.keys)
            if (lowerAscii(key.path).compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    // The two predefined roots are never in openKeys, so they are tested first. The entry is
    // copied out, and open is left alone when the handle is unknown.
    bool resolve(RegistryKey key, OpenKey& open)
    {
        if (key == HKEY_CURRENT_USER) {
            open = OpenKey { kUserRoot, "" };
            return true;
        }
        if (key == HKEY_LOCAL_MACHINE) {
            open = OpenKey { kMachineRoot, "" };
            return true;
        }
        auto it = openKeys.find(reinterpret_cast<uintptr_t>(key));
        if (it == openKeys.end())
            return false;
        open = it->second;
        return true;
    }

    RegistryKey newHandle(int root, const std::string& path)
    {
        // Numbers only count up, so a closed handle is not given out again for another key.
        const uintptr_t id = nextKeyID++;
        openKeys[id] = OpenKey { root, path };
        return reinterpret_cast<RegistryKey>(id);
    }

}

int32_t openRegistryKey(RegistryKey parent, const std::string& subKey, RegistryKey& result)
{
    result = nullptr;
    OpenKey base;
    if (!resolve(parent, base))
        return ERROR_INVALID_HANDLE;
    const std::string path = joinPath(base.path, subKey);
    Store& store = loadStore(base.root);
    if (!keyExists(store, path))
        return ERROR_FILE_NOT_FOUND;
    result = newHandle(base.root, path);
    return ERROR_SUCCESS;
}

int32_t createRegistryKey(RegistryKey parent, const std::string& subKey, RegistryKey& result)
{
    result = nullptr;
    OpenKey base;
    if (!resolve(parent, base))
        return ERROR_INVALID_HANDLE;
    const std::string path = joinPath(base.path, subKey);
    // An existing key is simply opened, without lock or write, which also works under the machine
    // root. Only a missing key there is refused.
    if (!keyExists(loadStore(base.root), path)) {
        if (base.root != kUserRoot)
            return ERROR_ACCESS_DENIED;
        StoreLock lock(base.root);
        if (!lock.held())
            return ERROR_WRITE_FAULT;
        // Loaded again now that the lock is held, since another program may have saved after the
        // check above. If it made the same key, makeKey just finds it.
        Store& store = loadStore(base.root);
        makeKey(store, path);
        if (const int32_t r = saveStore(base.root, store); r != ERROR_SUCCESS)
            return r;
    }
    result = newHandle(base.root, path);
    return ERROR_SUCCESS;
}

int32_t closeRegistryKey(RegistryKey key)
{
    // The predefined roots have no entry to erase, so closing them succeeds and changes nothing.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    return openKeys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int32_t setRegistryValue(
    RegistryKey key, const std::string& name, uint32_t type, const void* data, std::size_t size)
{
    OpenKey open;
    if (!resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (open.root != kUserRoot)
        return ERROR_ACCESS_DENIED;
    // Null data is fine for a size of zero and stores an empty value. Larger sizes are refused
    // because the file keeps lengths in 32 bits.
    if ((size > 0 && !data) || size > UINT32_MAX)
        return ERROR_INVALID_PARAMETER;
    StoreLock lock(open.root);
    if (!lock.held())
        return ERROR_WRITE_FAULT;
    Store& store = loadStore(open.root);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // makeKey adds the key if the store has no record for it, as for a key that existed only
    // through its children.
    makeKey(store, open.path).put(Value { name, type, std::vector<uint8_t>(bytes, bytes + size) });
    return saveStore(open.root, store);
}

// All values go in under one lock and one save, so they reach the file together. Sizes are checked
// before anything changes. If a name comes twice, the later value wins.
int32_t setRegistryValues(RegistryKey key, const std::vector<RegistryValue>& values)
{
    OpenKey open;
    if (!resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (open.root != kUserRoot)
        return ERROR_ACCESS_DENIED;
    for (const RegistryValue& value : values)
        if (value.data.size() > UINT32_MAX)
            return ERROR_INVALID_PARAMETER;
    StoreLock lock(open.root);
    if (!lock.held())
        return ERROR_WRITE_FAULT;
    Store& store = loadStore(open.root);
    // The reference holds through the loop because put only touches this key's values and no key
    // is added.
    Key& target = makeKey(store, open.path);
    for (const RegistryValue& value : values)
        target.put(Value { value.name, value.type, value.data });
    return saveStore(open.root, store);
}

// Type and data are written only on success.
int32_t queryRegistryValue(
    RegistryKey key, const std::string& name, uint32_t& type, std::vector<uint8_t>& data)
{
    OpenKey open;
    if (!resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (Key* k = findKey(loadStore(open.root), open.path))
        if (const Value* v = k->find(name)) {
            type = v->type;
            data = v->data;
            return ERROR_SUCCESS;
        }
    return ERROR_FILE_NOT_FOUND;
}

int32_t enumRegistryValue(
    RegistryKey key, uint32_t index, std::string& name, uint32_t& type, std::vector<uint8_t>& data)
{
    OpenKey open;
    if (!resolve(key, open))
        return ERROR_INVALID_HANDLE;
    Key* k = findKey(loadStore(open.root), open.path);
    // Indexes follow the order in which names were first added, and replacing a value keeps its
    // index. A key known only through its children has no values, so it ends at once.
    if (!k || index >= k->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = k->values[index];
    name = v.name;
    type = v.type;
    data = v.data;
    return ERROR_SUCCESS;
}

// The visitor gets references into the cache, not copies. It must copy what it wants to keep, and
// must not set values or create keys, since that can move the values this loop is walking.
int32_t visitRegistryValues(RegistryKey key, RegistryValueVisitor visit, void* context)
{
    OpenKey open;
    if (!resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (!visit)
        return ERROR_INVALID_PARAMETER;
    Store& store = loadStore(open.root);
    const Key* k = findKey(store, open.path);
    // A key that exists only through its children has no values to visit, which is success and not
    // a missing key.
    if (!k)
        return keyExists(store, open.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    for (const Value& v : k->values)
        visit(context, v.name, v.type, v.data.data(), v.data.size());
    return ERROR_SUCCESS;
}

// An empty string brings back the folder found from the environment. Handles that are open stay
// valid and mean the same path in the new store, since they hold only root and path.
void setRegistryFolders(const std::string& userFolder, const std::string& machineFolder)
{
    userFolderOverride = userFolder;
    machineFolderOverride = machineFolder;
    // As a program starting there would: nothing read, nothing told yet.
    for (CachedStore& cache : cachedStores)
        cache.loaded = false;
    // Without this, a damaged file already reported would not be reported again.
    reportedDamage = FileStamp {};
    damagePending = false;
}

// Hands over each report once; when there is none, damage is left as it was.
bool takeRegistryDamage(RegistryDamage& damage)
{
    // The first look at the store finds it, whoever made that look.
    loadStore(kUserRoot);
    if (!damagePending)
        return false;
    damage = pendingDamage;
    damagePending = false;
    return true;
}

// Worked out anew on each call, and empty when the user has no folder.
std::string getUserRegistryPath() { return storePath(kUserRoot); }

std::string getMachineRegistryPath() { return storePath(kMachineRoot); }

}
