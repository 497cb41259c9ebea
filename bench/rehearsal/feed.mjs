// Waiting devices played by bare sockets: each holds one long poll of the change feed at a time
// and notes when each write reached it. They run in a worker thread, so the browsers' driver in
// the main thread neither slows them nor is slowed by them. A lost connection (the server
// killed) is opened again after a moment and starts from the full state, as a page does.
import net from 'node:net';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

/**
 * What identifies one write of a document in the feed, the same for the writer and the readers:
 * a mat's bout state by its `seq`, a category by how many results it holds and whether it was
 * awarded. Other collections are not followed.
 */
export function writeKey(col, id, val) {
  if (!val || typeof val !== 'object') return null;
  if (col === 'tatami') return typeof val.seq === 'number' ? `tatami/${id}/${val.seq}` : null;
  if (col === 'cats' && Array.isArray(val.matches)) return `cats/${id}/${val.matches.filter((m) => m && m.res).length}/${val.awarded ? 1 : 0}`;
  return null;
}

if (!isMainThread && workerData?.feed) {
  const { port, count } = workerData;
  let stopping = false;
  /** key → arrival times (ms), one per device that saw it. */
  const seen = new Map();
  let waiting = 0;
  let reconnects = 0;
  parentPort.on('message', (m) => {
    if (m === 'stop') stopping = true;
    if (m === 'status') parentPort.postMessage({ waiting, reconnects });
    if (m === 'report') parentPort.postMessage({ seen: [...seen], waiting, reconnects });
  });
  const device = () => {
    if (stopping) return;
    const sock = net.connect(port, '127.0.0.1');
    sock.setNoDelay(true);
    let since = -1;
    let buf = Buffer.alloc(0);
    let asking = false;
    // A document written again unchanged in what the key notes counts at its first arrival.
    const mine = new Set();
    const ask = () => {
      if (stopping) return sock.destroy();
      asking = true;
      waiting++;
      sock.write(`GET /api/changes?since=${since} HTTP/1.1\r\nHost: hall\r\n\r\n`);
    };
    sock.on('data', (chunk) => {
      buf = buf.length ? Buffer.concat([buf, chunk]) : chunk;
      for (;;) {
        const end = buf.indexOf('\r\n\r\n');
        if (end < 0) return;
        const head = buf.subarray(0, end).toString('latin1');
        const length = Number(/content-length: *(\d+)/i.exec(head)?.[1] ?? 0);
        if (buf.length < end + 4 + length) return;
        const now = Date.now();
        const body = buf.subarray(end + 4, end + 4 + length).toString('utf8');
        buf = buf.subarray(end + 4 + length);
        if (asking) waiting--;
        asking = false;
        let answer;
        try {
          answer = JSON.parse(body);
        } catch {
          return sock.destroy();
        }
        if (Array.isArray(answer.ch)) {
          for (const c of answer.ch) {
            const k = writeKey(c.col, c.id, c.val);
            if (!k || mine.has(k)) continue;
            mine.add(k);
            let list = seen.get(k);
            if (!list) seen.set(k, (list = []));
            list.push(now);
          }
        }
        if (typeof answer.rev === 'number') since = answer.rev;
        ask();
      }
    });
    sock.on('error', () => {});
    sock.on('close', () => {
      if (asking) waiting--;
      asking = false;
      if (stopping) return;
      reconnects++;
      setTimeout(device, 300 + Math.random() * 300);
    });
    sock.on('connect', ask);
  };
  for (let i = 0; i < count; i++) device();
}

/** Starts `devices` waiting devices over a few worker threads. */
export function startFeed(port, devices, threads = 4) {
  const workers = [];
  const per = Math.ceil(devices / threads);
  for (let left = devices; left > 0; left -= per) {
    workers.push(new Worker(new URL(import.meta.url), { workerData: { feed: true, port, count: Math.min(per, left) } }));
  }
  const ask = (what) =>
    Promise.all(
      workers.map(
        (w) =>
          new Promise((resolve) => {
            w.once('message', resolve);
            w.postMessage(what);
          }),
      ),
    );
  return {
    devices,
    /** How many devices hold a poll now. */
    async waiting() {
      return (await ask('status')).reduce((s, r) => s + r.waiting, 0);
    },
    /** Every followed write with the arrival times at all devices; stops the devices. */
    async finish() {
      const reports = await ask('report');
      for (const w of workers) w.postMessage('stop');
      await Promise.all(workers.map((w) => w.terminate()));
      const seen = new Map();
      for (const r of reports) {
        for (const [k, times] of r.seen) {
          const list = seen.get(k);
          if (list) list.push(...times);
          else seen.set(k, times);
        }
      }
      return { seen, reconnects: reports.reduce((s, r) => s + r.reconnects, 0) };
    },
  };
}
