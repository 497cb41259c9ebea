// Files of the advertising in this browser's own database (the page opened from a file): one
// object store "m" of blobs by item id in the database "zt-media".
const DB = 'zt-media';
const STORE = 'm';

let opening: Promise<IDBDatabase> | null = null;

function open(): Promise<IDBDatabase> {
  opening ??= new Promise<IDBDatabase>((resolve, reject) => {
    const rq = indexedDB.open(DB, 1);
    rq.onupgradeneeded = () => rq.result.createObjectStore(STORE);
    rq.onsuccess = () => resolve(rq.result);
    rq.onerror = () => reject(rq.error ?? new Error('indexedDB'));
  }).catch((e: unknown) => {
    opening = null;
    throw e;
  });
  return opening;
}

function run<T>(mode: IDBTransactionMode, fn: (s: IDBObjectStore) => IDBRequest): Promise<T> {
  return open().then(
    (db) =>
      new Promise<T>((resolve, reject) => {
        const tx = db.transaction(STORE, mode);
        const rq = fn(tx.objectStore(STORE));
        tx.oncomplete = () => resolve(rq.result as T);
        tx.onerror = () => reject(tx.error ?? new Error('indexedDB'));
        tx.onabort = () => reject(tx.error ?? new Error('indexedDB'));
      }),
  );
}

export const putLocal = (id: string, file: Blob): Promise<void> => run<unknown>('readwrite', (s) => s.put(file, id)).then(() => undefined);
export const getLocal = (id: string): Promise<Blob | null> => run<Blob | undefined>('readonly', (s) => s.get(id)).then((b) => (b instanceof Blob ? b : null));
export const deleteLocal = (id: string): Promise<void> => run<unknown>('readwrite', (s) => s.delete(id)).then(() => undefined);
