// The relay workload of the room benchmark against the Colyseus relay room (server.js): the same
// rooms, pace and latency histogram as the C++ driver. Talks to the benchmark on stdin/stdout:
// prints "connected N failed F", waits for "go", streams, prints "result RECEIVED SENT HISTOGRAM".
// Usage: node driver.js PORT ROOMS FIRST_ROOM WARMUP_SECONDS SECONDS [PACE]
const { Client } = require("@colyseus/sdk");
const readline = require("readline");
const { performance } = require("perf_hooks");

const [port, rooms, firstRoom, warmup, seconds, pace = 1] = process.argv.slice(2).map(Number);
const AIM = 120, SHOTS = 20, PER_TURN = AIM + SHOTS, TURN = 2.0 + SHOTS / 7.5;
// The C++ benchmark's buckets: 10 us up to 100 ms, then 1 ms up to 20 s, the last open-ended.
const FINE = 10000, BUCKETS = FINE + 19900;
function bucketOf(us) {
  if (us < 100000) return Math.max(0, Math.floor(us / 10));
  return Math.min(BUCKETS, FINE + Math.floor((us - 100000) / 1000));
}

function eventDue(room, n) {
  const offset = ((room * 7919) % 1000) / 1000 * 2 * TURN;
  const turn = Math.floor(n / PER_TURN), k = n % PER_TURN;
  return (offset + turn * TURN + (k < AIM ? k / 60 : 2.0 + (k - AIM + 1) / 7.5)) / pace;
}

// The same payload bytes as the C++ driver: float32 x, y, z (, w), little-endian.
function floats(values) {
  const bytes = new Uint8Array(values.length * 4);
  const view = new DataView(bytes.buffer);
  values.forEach((v, i) => view.setFloat32(i * 4, v, true));
  return bytes;
}
const aim = floats([0, 0, 0.3826834, 0.9238795]);
const balls = floats(Array.from({ length: 48 }, () => [0.5, -0.25, -0.24]).flat());

const histogram = new Float64Array(BUCKETS + 1);
let received = 0, sent = 0, measureFrom = Infinity, measureTo = -Infinity;
const client = new Client(`http://127.0.0.1:${port}`);
const loads = [];
let failed = 0;

async function setUp(index) {
  const load = { index, ends: [], inFlight: [[], []], next: 0 };
  load.ends[0] = await client.create("relay", { tbl: index });
  load.ends[1] = await client.joinById(load.ends[0].roomId, {});
  for (const side of [0, 1]) {
    load.ends[side].onMessage("*", () => {
      const sent = load.inFlight[1 - side];
      if (sent.length === 0) return;
      const now = performance.now();
      const at = sent.shift();
      if (now >= measureFrom && now < measureTo) {
        histogram[bucketOf((now - at) * 1000)]++;
        received++;
      }
    });
  }
  loads.push(load);
}

async function setUpAll() {
  let next = firstRoom;
  const end = firstRoom + rooms;
  async function worker() {
    while (next < end) {
      const index = next++;
      try { await setUp(index); } catch (e) { if (++failed <= 5) console.error(`room ${index}: ${e.message}`); }
    }
  }
  await Promise.all(Array.from({ length: 32 }, worker));
}

function run() {
  const start = performance.now();
  measureFrom = start + warmup * 1000;
  measureTo = measureFrom + seconds * 1000;
  const ticker = setInterval(() => {
    const now = performance.now();
    const elapsed = (now - start) / 1000;
    for (const load of loads) {
      while (eventDue(load.index, load.next) <= elapsed) {
        const side = Math.floor(load.next / PER_TURN) % 2;
        const isBalls = load.next % PER_TURN >= AIM;
        load.inFlight[side].push(now);
        if (now >= measureFrom && now < measureTo) sent++;
        load.ends[side].send(isBalls ? 5 : 7, isBalls ? balls : aim);
        load.next++;
      }
    }
    if (now >= measureTo) {
      clearInterval(ticker);
      setTimeout(report, 500);
    }
  }, 1);
}

function report() {
  const pairs = [];
  histogram.forEach((count, bucket) => { if (count) pairs.push(`${bucket}:${count}`); });
  process.stdout.write(`result ${received} ${sent} ${pairs.join(" ")}\n`, () => process.exit(0));
}

setUpAll().then(() => {
  process.stdout.write(`connected ${loads.length * 2} failed ${failed}\n`);
  const input = readline.createInterface({ input: process.stdin });
  input.once("line", run);
});
